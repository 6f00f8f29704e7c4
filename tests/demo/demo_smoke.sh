#!/usr/bin/env bash
# ./run.sh --demo on a virtual screen: the start-up questions answered from the
# keyboard, the console reaches the simulator (which hears "check@"), and
# closing the station leaves none of the demo's programs running.
set -euo pipefail
src="$1"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "sem $tool: demonstração não testada"; exit 77; }
done
work=$(mktemp -d)
demo="$work/demo"
pids=()
cleanup() {
  pkill -TERM -f "$demo/" 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FALHOU: $*"
  echo "--- run.sh"; cat "$work/run.log" 2>/dev/null || true
  echo "--- simulador"; cat "$demo/simulador.log" 2>/dev/null || true
  exit 1
}

display=""
for d in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$d" ] && [ ! -e "/tmp/.X$d-lock" ]; then display=":$d"; break; fi
done
[ -n "$display" ] || fail "nenhuma tela virtual livre"
Xvfb "$display" -screen 0 1366x768x24 -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

VELARDA_DEMO_DIR="$demo" "$src/run.sh" --demo > "$work/run.log" 2>&1 &
runsh=$!
pids+=($runsh)

# Waits for a window by its title, gives it the keyboard and types there.
answer() {
  local title="$1"; shift
  local wid
  wid=$(timeout 90 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -1) ||
    fail "a janela \"$title\" não apareceu"
  sleep 0.5
  xdotool windowfocus --sync "$wid"
  "$@"
}
answer "Ativar Servidor" xdotool key Return
answer "SELECIONE O CAMPEONATO" bash -c 'xdotool type --delay 40 paulista; xdotool key Return'
answer "SELECIONE O EVENTO" xdotool key Return

# --porta has connected the controller ("reler@"); F6 checks the lanes.
waitfor() {
  for _ in $(seq 1 300); do
    grep -q "$1" "$demo/simulador.log" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
waitfor "^< reler@" || fail "a estação não se conectou ao simulador"
answer "KIV Zezavazazevod" xdotool key F6
waitfor "^< check@" || true
grep -q "^< check@" "$demo/simulador.log" || fail "o simulador não recebeu check@"
grep -q "^> SysOK" "$demo/simulador.log" || fail "o simulador não respondeu ao check@"

# The crew closes the station; run.sh stops the rest and ends.
pkill -TERM -f "$demo/velarda --porta" || fail "a estação não estava rodando"
for _ in $(seq 1 150); do kill -0 "$runsh" 2>/dev/null || break; sleep 0.2; done
kill -0 "$runsh" 2>/dev/null && fail "run.sh não terminou depois da estação"
sleep 0.5
if pgrep -af "$demo/" | grep -v pgrep; then fail "programas da demonstração ainda rodando"; fi
echo "demonstração: console conectado ao simulador e tudo encerrado"
