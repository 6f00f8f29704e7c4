#!/usr/bin/env bash
# The packages as a new user meets them: built by cpack, unpacked with
# dpkg -x into a temporary root, the station and the kiosk started offscreen
# from there on a fresh data folder.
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
for p in velarda velarda-quiosque velarda-comum; do
  ls "$WORK"/debs/${p}_*.deb > /dev/null 2>&1 || fail "pacote $p não foi gerado"
done
ROOT="$WORK/root"
for deb in "$WORK"/debs/velarda_*.deb "$WORK"/debs/velarda-quiosque_*.deb; do
  dpkg-deb --field "$deb" Depends | grep -q "libqt6sql6-ibase" || fail "$deb não depende do driver Firebird do Qt"
done
for deb in "$WORK"/debs/*.deb; do
  dpkg -x "$deb" "$ROOT"
done
OPT="$ROOT/opt/velarda/bin"
for f in "$OPT/velarda" "$OPT/velarda-db" "$OPT/velarda-simcontroller" "$OPT/kiv_zodiRadoradavaz" \
         "$OPT/velarda-iniciar" "$OPT/velarda-servidor-firebird" \
         "$ROOT/usr/share/applications/velarda.desktop" "$ROOT/usr/share/applications/kiv_zodiRadoradavaz.desktop" \
         "$ROOT/usr/share/icons/hicolor/scalable/apps/velarda.svg"; do
  [ -e "$f" ] || fail "falta $f"
done
grep -q '^Exec=/opt/velarda/bin/velarda-iniciar velarda$' "$ROOT/usr/share/applications/velarda.desktop" \
  || fail "velarda.desktop não chama o lançador"

# A new user: nothing in the data folder yet.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" QT_QPA_PLATFORM=offscreen
DATA="$XDG_DATA_HOME/velarda"
"$OPT/velarda-iniciar" velarda > "$WORK/estacao.log" 2>&1 &
pids+=($!)
# The discovery takes five seconds; then the station waits for the
# championship to be chosen.
sleep 8
kill -0 "${pids[0]}" 2>/dev/null || { cat "$WORK/estacao.log"; fail "a estação terminou"; }
[ -f "$DATA/VORDALE.FDB" ] || fail "a pasta de dados não tem VORDALE.FDB"
"$OPT/velarda-db" check "$DATA/VORDALE.FDB" > "$WORK/check.log" 2>&1 || { cat "$WORK/check.log"; fail "velarda-db check"; }

"$OPT/velarda-iniciar" kiv_zodiRadoradavaz > "$WORK/quiosque.log" 2>&1 &
pids+=($!)
sleep 8
kill -0 "${pids[1]}" 2>/dev/null || { cat "$WORK/quiosque.log"; fail "o quiosque terminou"; }
# An existing program folder instead of the per-user one.
mkdir -p "$WORK/pasta"
VELARDA_PASTA="$WORK/pasta" "$OPT/velarda-iniciar" velarda-db check "$WORK/pasta/VORDALE.FDB" > /dev/null \
  || fail "VELARDA_PASTA não foi usada"
echo "OK: $(ls "$WORK"/debs/*.deb | xargs -n1 basename | tr '\n' ' ')"
