#!/usr/bin/env bash
# The packages as a Debian user meets them: built by cpack, checked by
# lintian, unpacked with dpkg -x into a temporary root; every command answers
# --help and --version, and the station and the kiosk start offscreen from
# there on a fresh data folder.
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
WORK="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$WORK/debs" > "$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; fail "cpack"; }
PACKAGES=(velarda velarda-servidor velarda-quiosque velarda-site velarda-comum)
[ -x "$BUILD/bin/kiv_EnvioWhatsapp" ] && PACKAGES+=(velarda-envio)
for p in "${PACKAGES[@]}"; do
  ls "$WORK"/debs/${p}_*.deb > /dev/null 2>&1 || fail "pacote $p não foi gerado"
done
VERSION="$(dpkg-deb --field "$WORK"/debs/velarda_*.deb Version)"

# What apt and lintian read: synopses of their own, the launcher for every
# architecture, the Firebird driver where a database is opened.
synopses="$(for deb in "$WORK"/debs/*.deb; do dpkg-deb --field "$deb" Description | head -1; done)"
[ "$(sort <<< "$synopses" | uniq -d)" = "" ] || fail "sinopses repetidas: $synopses"
[ "$(dpkg-deb --field "$WORK"/debs/velarda-comum_*.deb Architecture)" = all ] || fail "velarda-comum não é Architecture: all"
for deb in "$WORK"/debs/velarda_*.deb "$WORK"/debs/velarda-quiosque_*.deb; do
  dpkg-deb --field "$deb" Depends | grep -q "libqt6sql6-ibase" || fail "$deb não depende do driver Firebird do Qt"
done
if command -v lintian > /dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$WORK"/debs/*.deb > "$WORK/lintian.log" 2>&1 \
    || { cat "$WORK/lintian.log"; fail "lintian achou erros"; }
  cat "$WORK/lintian.log"
else
  echo "lintian não instalado (scripts/install-deps.sh): verificação pulada"
fi

ROOT="$WORK/root"
for deb in "$WORK"/debs/*.deb; do
  dpkg -x "$deb" "$ROOT"
  name="$(dpkg-deb --field "$deb" Package)"
  for f in copyright changelog.gz; do
    [ -f "$ROOT/usr/share/doc/$name/$f" ] || fail "$name sem /usr/share/doc/$name/$f"
  done
done
[ -z "$(find "$ROOT" -path "$ROOT/opt*" -print -quit)" ] || fail "arquivos em /opt"

# Every command: its manual page, --help and --version on standard output
# with status 0, without a display and before any data folder is made.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
COMMANDS=(velarda velarda-db velarda-simcontroller velarda-journal velarda-site velarda-site-publica
          kiv_zodiRadoradavaz velarda-iniciar velarda-servidor-firebird)
[ -x "$BUILD/bin/kiv_EnvioWhatsapp" ] && COMMANDS+=(kiv_EnvioWhatsapp)
for c in "${COMMANDS[@]}"; do
  [ -x "$ROOT/usr/bin/$c" ] || fail "falta o comando /usr/bin/$c"
  [ -f "$ROOT/usr/share/man/man1/$c.1.gz" ] || fail "falta a página de manual de $c"
  for option in --help --version; do
    status=0
    "$ROOT/usr/bin/$c" "$option" > "$WORK/out" 2> "$WORK/err" < /dev/null || status=$?
    [ "$status" = 0 ] || fail "$c $option saiu com $status: $(cat "$WORK/err")"
    [ -s "$WORK/out" ] || fail "$c $option não escreveu na saída padrão"
    [ ! -s "$WORK/err" ] || fail "$c $option escreveu na saída de erros: $(cat "$WORK/err")"
  done
  grep -qx "$c $VERSION" "$WORK/out" || fail "$c --version: $(cat "$WORK/out") (esperado: $c $VERSION)"
done
[ ! -e "$HOME" ] || fail "--help criou a pasta de dados"
for unit in velarda-site velarda-servidor-firebird; do
  [ -f "$ROOT/lib/systemd/system/$unit.service" ] || fail "falta a unidade $unit.service"
done
grep -q '^Exec=velarda$' "$ROOT/usr/share/applications/velarda.desktop" \
  || fail "velarda.desktop não chama o comando velarda"

# A new user: nothing in the data folder yet.
export QT_QPA_PLATFORM=offscreen
DATA="$XDG_DATA_HOME/velarda"
"$ROOT/usr/bin/velarda" > "$WORK/estacao.log" 2>&1 &
pids+=($!)
# The discovery takes five seconds; then the station waits for the
# championship to be chosen.
sleep 8
kill -0 "${pids[0]}" 2>/dev/null || { cat "$WORK/estacao.log"; fail "a estação terminou"; }
# No database of its own behind the office's back: only on request.
[ ! -f "$DATA/VORDALE.FDB" ] || fail "a pasta de dados ganhou um banco de demonstração sem pedir"
"$ROOT/usr/bin/velarda-iniciar" --demonstracao velarda-db check VORDALE.FDB > "$WORK/check.log" 2>&1 \
  || { cat "$WORK/check.log"; fail "velarda-iniciar --demonstracao"; }
[ -f "$DATA/VORDALE.FDB" ] || fail "--demonstracao não criou o banco de demonstração"

"$ROOT/usr/bin/kiv_zodiRadoradavaz" > "$WORK/quiosque.log" 2>&1 &
pids+=($!)
sleep 8
kill -0 "${pids[1]}" 2>/dev/null || { cat "$WORK/quiosque.log"; fail "o quiosque terminou"; }

# An existing program folder instead of the per-user one; on the main
# computer the office folder its server serves, for who may write there.
mkdir -p "$WORK/pasta"
VELARDA_PASTA="$WORK/pasta" "$ROOT/usr/bin/velarda-iniciar" --demonstracao velarda-db check "$WORK/pasta/VORDALE.FDB" > /dev/null \
  || fail "VELARDA_PASTA não foi usada"
OFFICE="$WORK/escritorio"
mkdir -p "$OFFICE/servidor-firebird"
touch "$OFFICE/servidor-firebird/firebird.conf"
"$ROOT/usr/bin/velarda-db" create "$OFFICE/VORDALE.FDB" > /dev/null
# No server runs here: the launcher's choice shows in the bd.ini it leaves.
VELARDA_ESCRITORIO="$OFFICE" "$ROOT/usr/bin/velarda-iniciar" velarda-db check VORDALE.FDB > /dev/null 2>&1 || true
[ -f "$OFFICE/bd.ini" ] || fail "o lançador não usou a pasta do escritório"
echo "OK: $(ls "$WORK"/debs/*.deb | xargs -n1 basename | tr '\n' ' ')"
