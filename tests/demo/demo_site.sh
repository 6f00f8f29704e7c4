#!/usr/bin/env bash
# ./run.sh --demo --site on a virtual screen: a pair raced from the keyboard
# against the simulator reaches the results site by itself (the station's
# automatic publishing) and the live page follows the station's hub; closing
# the station leaves none of the demo's programs running.
set -euo pipefail
src="$1"
ferramentas="python3 curl"
source "$(dirname "$0")/demo_lib.sh"

port=""
for p in $(seq 18200 18300); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then port=$p; break; fi
done
[ -n "$port" ] || fail "nenhuma porta livre para o site"
site="http://127.0.0.1:$port"

VELARDA_DEMO_DIR="$demo" VELARDA_SITE_PORT="$port" "$src/run.sh" --demo --site > "$work/run.log" 2>&1 &
runsh=$!
pids+=($runsh)

# Runs of the demo's car 103 on the site, every event together.
runs103() {
  python3 - "$site" <<'PY'
import json, re, sys, urllib.request
base = sys.argv[1]
get = lambda p: urllib.request.urlopen(base + p, timeout=10).read().decode()
n = 0
for c in json.loads(get("/?formato=json"))["campeonatos"]:
    for e in c["eventos"]:
        for car in json.loads(get(f"/busca?c={e['c']}&e={e['e']}&n=103&formato=json"))["carros"]:
            n += len(re.findall("<article", get(f"/carro?c={car['c']}&e={car['e']}&v={car['v']}")))
print(n)
PY
}

startup
grep -q "Site de resultados: $site/" "$work/run.log" || fail "run.sh não abriu o site"
antes=$(runs103) || fail "o site não respondeu com os dados da demonstração"
[ "$antes" -gt 0 ] || fail "os dados da demonstração não chegaram ao site"

# A pair from the keyboard, as the README tells a new user.
answer "KIV Zezavazazevod" bash -c '
  k() { xdotool key --delay 150 "$@"; sleep 0.4; }
  t() { xdotool type --delay 80 "$1"; sleep 0.4; }
  k F1; k shift+Tab; t DIA; k Return; t 103; k Return
  k shift+Tab; t DIA; k Return; t 107; k Return'
answer "KIV Zezavazazevod" xdotool key F6
waitfor "^< check@" || fail "o simulador não recebeu check@"
sleep 1
answer "KIV Zezavazazevod" xdotool key F6
waitfor "^< alinhar@" || fail "o simulador não recebeu alinhar@"
sleep 1
answer "KIV Zezavazazevod" xdotool key F7
waitfor "^> fim" 400 || fail "a corrida não terminou"
sleep 1
# The live page follows the station's hub: the pair is on the lanes.
curl -s "$site/ao-vivo/estado" | grep -q '"103"' || fail "a página ao vivo não mostra o carro 103"
answer "KIV Zezavazazevod" xdotool key F4

depois="$antes"
for _ in $(seq 1 100); do
  depois=$(runs103)
  [ "$depois" -gt "$antes" ] && break
  sleep 0.3
done
[ "$depois" -gt "$antes" ] || fail "a passada salva não chegou ao site ($antes passadas antes e depois)"

closes
echo "demonstração com o site: passada salva publicada ($antes -> $depois passadas do carro 103) e tudo encerrado"
