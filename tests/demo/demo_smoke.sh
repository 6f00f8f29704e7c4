#!/usr/bin/env bash
# ./run.sh --demo on a virtual screen: the start-up questions answered from the
# keyboard, the console reaches the simulator (which hears "check@"), and
# closing the station leaves none of the demo's programs running.
set -euo pipefail
src="$1"
source "$(dirname "$0")/demo_lib.sh"

VELARDA_DEMO_DIR="$demo" "$src/run.sh" --demo > "$work/run.log" 2>&1 &
runsh=$!
pids+=($runsh)

startup

# --porta has connected the controller ("reler@"); F6 checks the lanes.
answer "KIV Zezavazazevod" xdotool key F6
waitfor "^< check@" || true
grep -q "^< check@" "$demo/simulador.log" || fail "o simulador não recebeu check@"
grep -q "^> SysOK" "$demo/simulador.log" || fail "o simulador não respondeu ao check@"

closes
echo "demonstração: console conectado ao simulador e tudo encerrado"
