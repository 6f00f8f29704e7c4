# What the demo's tests share: a work folder, a virtual screen of its own,
# typing into the station's windows and reading the simulator's log.
# Sourced after `src` (and `ferramentas`, further programs a test needs) is
# set; callers add to `pids` what they start.
# A network of its own where the machine allows one: the demo's discovery
# broadcast reaches nobody, and another station already running here (its
# hub, its discovery answer) never meets this one.
if [ -z "${VELARDA_DEMO_REDE:-}" ] && command -v ip >/dev/null && unshare -n true 2>/dev/null; then
  export VELARDA_DEMO_REDE=1
  exec unshare -n bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi
for tool in Xvfb xdotool ${ferramentas:-}; do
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
  [ -f "$demo/site.log" ] && { echo "--- site"; tail -20 "$demo/site.log"; }
  echo "--- simulador"; tail -60 "$demo/simulador.log" 2>/dev/null || true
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

# Waits for a window by its title, gives it the keyboard and types there.
answer() {
  local title="$1"; shift
  local wid
  wid=$(timeout 120 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null | head -1) ||
    fail "a janela \"$title\" não apareceu"
  sleep 0.5
  xdotool windowfocus --sync "$wid"
  "$@"
}
# Waits for a line of the simulator's log (a pattern; at most N fifths of a second).
waitfor() {
  for _ in $(seq 1 "${2:-300}"); do
    grep -q "$1" "$demo/simulador.log" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
# The start-up questions of the demo database, answered as a new user does.
startup() {
  answer "Ativar Servidor" xdotool key Return
  answer "SELECIONE O CAMPEONATO" bash -c 'xdotool type --delay 40 paulista; xdotool key Return'
  answer "SELECIONE O EVENTO" xdotool key Return
  waitfor "^< reler@" || fail "a estação não se conectou ao simulador"
}
# The crew closes the station; run.sh stops the rest and ends.
closes() {
  pkill -TERM -f "$demo/velarda --porta" || fail "a estação não estava rodando"
  for _ in $(seq 1 150); do kill -0 "$runsh" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$runsh" 2>/dev/null && fail "run.sh não terminou depois da estação"
  sleep 0.5
  if pgrep -af "$demo/" | grep -v pgrep; then fail "programas da demonstração ainda rodando"; fi
}
