#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo database when there is none,
# and starts the race-control station on it.
#   ./run.sh            the station
#   ./run.sh --kiosk    the self-service kiosk (when built)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh

BIN="$PWD/build/bin"
DB="$BIN/VORDALE.FDB"
if [ ! -f "$DB" ]; then
  echo "Criando banco de demonstração em $DB"
  "$BIN/velarda-db" create "$DB"
  "$BIN/velarda-db" seed "$DB"
fi
if [ ! -f "$BIN/bd.ini" ]; then
  printf 'VORDALE.FDB\n3.6.1\n\n' > "$BIN/bd.ini"
fi

if [ -x "$BIN/velarda-simcontroller" ]; then
  cat <<TXT
Para treinar sem o controlador, abra outro terminal e rode:
  $BIN/velarda-simcontroller --pty-link /tmp/ttyVELARDA
depois digite /tmp/ttyVELARDA em "Porta Serial:" e clique "Comunicar".
TXT
fi

PROGRAM="$BIN/velarda"
if [ "${1:-}" = "--kiosk" ]; then
  PROGRAM="$BIN/kiv_zodiRadoradavaz"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Sem tela gráfica (DISPLAY): abrindo sob xvfb-run."
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$PROGRAM"
fi
exec "$PROGRAM"
