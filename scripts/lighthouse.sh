#!/usr/bin/env bash
# Lighthouse (mobile) on each page of the results site, on the demo data:
# performance, accessibility, best practices and SEO, one line per page.
# A measurement, not a test: it needs the npm registry once (the package goes
# into build/lighthouse, never the system's) and Debian's Chromium.
#   scripts/lighthouse.sh            the table
#   scripts/lighthouse.sh --keep     the table, and the site left running on its port
# Each page's whole report is kept in build/lighthouse/relatorios/PAGE.report.html.
# LIGHTHOUSE_RUNS=N: runs of each page, the median shown (3).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BIN="$ROOT/build/bin"
LH="$ROOT/build/lighthouse"
KEEP=0
[ "${1:-}" = "--keep" ] && KEEP=1

export CHROME_PATH="${CHROME_PATH:-/usr/bin/chromium}"
[ -x "$CHROME_PATH" ] || { echo "Sem Chromium em $CHROME_PATH (apt-get install -y chromium)" >&2; exit 1; }
command -v npm >/dev/null || { echo "Sem npm (apt-get install -y npm)" >&2; exit 1; }
if [ ! -x "$LH/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$LH"
  [ -f "$LH/package.json" ] || echo '{"private": true}' > "$LH/package.json"
  (cd "$LH" && npm install --no-audit --no-fund lighthouse >/dev/null)
fi
for t in velarda-site velarda-site-publica velarda-db; do
  [ -x "$BIN/$t" ] || cmake --build build -j2 --target "$t" >/dev/null
done

WORK=$(mktemp -d)
SITE_PID=""
stop() {
  [ -n "$SITE_PID" ] && kill "$SITE_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap stop EXIT

# A port nobody listens on.
PORT=""
for p in $(seq 18080 18180); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then PORT=$p; break; fi
done
[ -n "$PORT" ] || { echo "Nenhuma porta livre entre 18080 e 18180" >&2; exit 1; }
BASE="http://127.0.0.1:$PORT"

"$BIN/velarda-db" create "$WORK/VORDALE.FDB" >/dev/null
"$BIN/velarda-db" seed "$WORK/VORDALE.FDB" >/dev/null
mkdir -p "$WORK/site"
"$BIN/velarda-site" --port "$PORT" --data "$WORK/site" --account DEMO-CONTROLE-0001 --listen 127.0.0.1 \
  > "$WORK/site.log" 2>&1 &
SITE_PID=$!
for _ in $(seq 1 50); do (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break; sleep 0.1; done
"$BIN/velarda-site-publica" "$WORK/VORDALE.FDB" "$BASE" > "$WORK/publica.log" 2>&1 ||
  { cat "$WORK/publica.log" >&2; exit 1; }

# The pages, picked from the site itself: the newest event with the most
# cars, its leader's page, that car's first run, a search for its number.
mapfile -t PAGES < <(python3 - "$BASE" <<'PY'
import json, re, sys, urllib.parse, urllib.request
base = sys.argv[1]
def get(path):
    with urllib.request.urlopen(base + path) as r:
        return r.status, r.read().decode()
def twin(path):
    return json.loads(get(path + ("&" if "?" in path else "?") + "formato=json")[1])
eventos = [e for c in twin("/")["campeonatos"] for e in c["eventos"]]
melhor = None
for e in eventos:
    ev = twin(f"/evento?c={e['c']}&e={e['e']}")
    linhas = sum(len(c["classificacao"]) for c in ev["categorias"])
    if melhor is None or linhas > melhor[0]:
        melhor = (linhas, ev)
ev = melhor[1]
carro = next(l for c in ev["categorias"] for l in c["classificacao"] if l.get("publicado"))
pagCarro = f"/carro?c={carro['c']}&e={carro['e']}&v={carro['v']}"
corrida = re.search(r'<article[^>]* id="r(\d+)"', get(pagCarro)[1]).group(1)
paginas = [("inicio", "/"), ("evento", f"/evento?c={ev['c']}&e={ev['e']}"), ("carro", pagCarro),
           ("corrida", f"/corrida?c={carro['c']}&r={corrida}"),
           ("busca", f"/busca?c={ev['c']}&e={ev['e']}&n={carro['placa']}"), ("ao-vivo", "/ao-vivo")]
# Pages that exist only in some builds.
for nome, caminho in [("chave", f"/chave?c={ev['c']}&e={ev['e']}")]:
    try:
        if get(caminho)[0] == 200:
            paginas.append((nome, caminho))
    except Exception:
        pass
# The live page with a pair on the lanes, as the station's hub would tell it
# (the hosted site's relay input): the event's two leaders, a whole run.
cat = next(c for c in ev["categorias"] if len([l for l in c["classificacao"] if l.get("publicado")]) >= 2)
a, b = [l for l in cat["classificacao"] if l.get("publicado")][:2]
hub = f"campeonato:{ev['campeonato']}@evento:{ev['evento']}@local:{ev['local']}@Nova:E@"
for lado, car in (("A", a), ("B", b)):
    hub += (f"cat{lado}:{cat['sigla']}@num_piloto{lado}:{car['placa']}@pil{lado}:{car['piloto']}@"
            f"car{lado}:{car['veiculo']}@posAnt{lado}:{car['posicaoTexto']}@Bat{lado}:1@")
hub += ("Alinhar:s@Largada:s@Largada@RA:0,250@PA:1,480@TPA:9,620@FA:9,870@VA:152,5@"
        "RB:0,310@PB:1,520@TPB:9,900@FB:10,210@VB:149,0@GanhaA:s@")
# The station writes Windows-1252, on its hub and in its forms.
corpo = urllib.parse.urlencode({"CONTROLEWEB": "DEMO-CONTROLE-0001", "texto": hub}, encoding="cp1252").encode()
urllib.request.urlopen(urllib.request.Request(base + "/ao-vivo/estacao", corpo,
                       {"Content-Type": "application/x-www-form-urlencoded"}))
for nome, caminho in paginas:
    print(nome + " " + caminho)
PY
)

OUT="$LH/relatorios"
mkdir -p "$OUT"
lighthouse() {
  "$LH/node_modules/.bin/lighthouse" "$1" --quiet --form-factor=mobile \
    --only-categories=performance,accessibility,best-practices,seo \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
    --output=json --output=html --output-path="$2" >/dev/null 2>"$WORK/lh.log" ||
    { echo "lighthouse falhou em $1"; tail -5 "$WORK/lh.log"; return 1; }
}
# A first page load warms Chromium and the disk cache; its figures are not kept.
lighthouse "$BASE/" "$WORK/aquece" >/dev/null || true
# Each page RUNS times (3 unless LIGHTHOUSE_RUNS says): the run with the median
# performance is the one shown and kept, as Lighthouse's authors advise for a
# busy machine.
RUNS="${LIGHTHOUSE_RUNS:-3}"
printf '%-8s %11s %13s %14s %4s  %s\n' "página" "desempenho" "acessibilidade" "boas práticas" "SEO" "endereço"
for linha in "${PAGES[@]}"; do
  nome="${linha%% *}"
  caminho="${linha#* }"
  for i in $(seq 1 "$RUNS"); do lighthouse "$BASE$caminho" "$WORK/$nome-$i" || continue; done
  python3 - "$WORK" "$OUT" "$nome" "$caminho" <<'PY'
import glob, json, shutil, sys
work, out, nome, caminho = sys.argv[1:]
relatorios = sorted(glob.glob(f"{work}/{nome}-*.report.json"))
if not relatorios:
    sys.exit(0)
runs = sorted(((json.load(open(f))["categories"]["performance"]["score"] or 0), f) for f in relatorios)
escolhido = runs[len(runs) // 2][1]
shutil.copy(escolhido, f"{out}/{nome}.report.json")
shutil.copy(escolhido[:-len(".json")] + ".html", f"{out}/{nome}.report.html")
r = json.load(open(escolhido))
c = r["categories"]
s = lambda k: round(c[k]["score"] * 100) if c[k]["score"] is not None else -1
print(f"{nome:<8} {s('performance'):>11} {s('accessibility'):>13} {s('best-practices'):>14} {s('seo'):>4}  {caminho}")
# What keeps a page below full marks, so it can be mended.
for k in ("performance", "accessibility", "best-practices", "seo"):
    for ref in c[k]["auditRefs"]:
        a = r["audits"][ref["id"]]
        if ref["weight"] > 0 and a.get("score") is not None and a["score"] < 1:
            print(f"           {k}: {a['id']} ({a['title']})")
PY
done
echo "Lighthouse $("$LH/node_modules/.bin/lighthouse" --version), $("$CHROME_PATH" --version 2>/dev/null | head -1)"
if [ "$KEEP" = 1 ]; then
  echo "Site em $BASE (Ctrl+C encerra)"
  wait "$SITE_PID"
fi
