#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo database when there is none,
# and starts the race-control station on it.
#   ./run.sh            the station
#   ./run.sh --kiosk    the self-service kiosk (when built)
#   ./run.sh --site     the results site on the demo data (http://127.0.0.1:8080/)
#   ./run.sh --server   the main computer of a networked office: starts the Firebird
#                       server for build/bin/VORDALE.FDB, then the station
#   ./run.sh --package  the .deb packages (one per computer's role) into build/pacotes
#   ./run.sh --demo     a fresh demo folder, the simulator connected to the station
#                       (--all: the sender and the kiosk too; --keep: the last demo's data;
#                       --site: the results site beside it, fed by the station as it races)
set -euo pipefail
cd "$(dirname "$0")"
# Only the main computer serves the database.
if [ "${1:-}" = "--server" ]; then ./scripts/install-deps.sh --server; else ./scripts/install-deps.sh; fi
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

# The results site: its data in build/site-demo, filled from the demo
# database through the station's own publishing code; its live page follows
# a station running on this computer (hub port 3333). Ctrl+C stops it.
if [ "${1:-}" = "--site" ]; then
  SITE_PORT="${2:-8080}"
  SITE_DATA="$PWD/build/site-demo"
  mkdir -p "$SITE_DATA"
  # The demo organizer's CONTROLEWEB (velarda-db seed).
  "$BIN/velarda-site" --port "$SITE_PORT" --data "$SITE_DATA" --account DEMO-CONTROLE-0001 --hub 127.0.0.1 &
  SITE_PID=$!
  trap 'kill "$SITE_PID" 2>/dev/null || true' EXIT INT TERM
  for _ in $(seq 1 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$SITE_PORT") 2>/dev/null && break
    sleep 0.1
  done
  "$BIN/velarda-site-publica" "$DB" "http://127.0.0.1:$SITE_PORT" || true
  echo "Site de resultados: http://127.0.0.1:$SITE_PORT/  (ao vivo: /ao-vivo)  Ctrl+C encerra."
  wait "$SITE_PID"
  exit $?
fi

# Installable packages, one per computer's role (packaging/CMakeLists.txt);
# each user's data folder made on first start (packaging/velarda-iniciar).
if [ "${1:-}" = "--package" ]; then
  (cd build && cpack -G DEB -B "$PWD/pacotes")
  ls -1 build/pacotes/*.deb
  echo "Instale no computador principal: sudo apt install ./velarda-comum_*.deb ./velarda_*.deb ./velarda-servidor_*.deb"
  echo "(inscrições: velarda-comum e velarda; quiosque: velarda-comum e velarda-quiosque; veja o README)"
  exit 0
fi

# The main computer of an office on several computers: the Firebird server
# serves this program folder's database (scripts/firebird-server.sh keeps the
# password in acesso.ini, which the other computers need a copy of), and the
# station opens it through the server. Answer "Sim" to "Computador Principal ??"
# so the registration computers and the kiosks find it.
if [ "${1:-}" = "--server" ]; then
  ./scripts/firebird-server.sh start "$BIN" "${VELARDA_FIREBIRD_PORT:-3050}"
  echo "Copie $BIN/acesso.ini para a pasta do programa dos outros computadores."
  PROGRAM="$BIN/velarda"
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Sem tela gráfica (DISPLAY): abrindo sob xvfb-run."
    exec xvfb-run -a -s "-screen 0 1366x768x24" "$PROGRAM"
  fi
  exec "$PROGRAM"
fi

# The demo: a folder of its own with a fresh copy of everything, the
# controller simulator on a pseudo-terminal there, and the station started
# with that port already connected. Stopping the station stops the rest.
if [ "${1:-}" = "--demo" ]; then
  shift
  ALL=0; KEEP=0; SITE=0
  for a in "$@"; do
    case "$a" in
      --all) ALL=1 ;;
      --keep) KEEP=1 ;;
      --site) SITE=1 ;;
      *) echo "Uso: ./run.sh --demo [--all] [--keep] [--site]" >&2; exit 64 ;;
    esac
  done
  DEMO="${VELARDA_DEMO_DIR:-$PWD/build/demo}"
  if [ "$KEEP" = 0 ] || [ ! -f "$DEMO/VORDALE.FDB" ]; then
    rm -rf "$DEMO"
    mkdir -p "$DEMO"
    # The programs read bd.ini and write their logs beside themselves: copies, not links.
    for p in velarda velarda-simcontroller velarda-journal kiv_zodiRadoradavaz kiv_EnvioWhatsapp velarda-db; do
      [ -x "$BIN/$p" ] && cp "$BIN/$p" "$DEMO/"
    done
    "$DEMO/velarda-db" create "$DEMO/VORDALE.FDB" >/dev/null
    "$DEMO/velarda-db" seed "$DEMO/VORDALE.FDB" >/dev/null
    printf 'VORDALE.FDB\n3.6.1\n\n' > "$DEMO/bd.ini"
    echo "Demonstração nova em $DEMO (./run.sh --demo --keep guarda os dados da anterior)"
  fi
  # The ticket key (F5) prints: without a printer the demo gets a queue that
  # writes PDF files, when this user may make one (asked from a terminal only).
  if [ -t 0 ] && ! lpstat -d 2>/dev/null | grep -q "destination:"; then
    if [ "$(id -u)" -eq 0 ]; then
      ./scripts/setup-pdf-printer.sh >/dev/null 2>&1 && echo "Tickets vão para a fila VelardaPDF (arquivos PDF)." ||
        echo "Sem impressora: os tickets não serão impressos (scripts/setup-pdf-printer.sh)."
    else
      echo "Sem impressora padrão: rode 'sudo scripts/setup-pdf-printer.sh' para imprimir os tickets em PDF."
    fi
  fi
  pids=()
  stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
  trap stop_all EXIT
  rm -f "$DEMO/ttyVELARDA"
  # The results site beside the demo: the station publishes every saved run
  # to it on its own (web.ini, automatic mode) and its live page follows the
  # station's hub. The demo's data goes first, before the station holds the
  # database, so the phone shows the whole night at once.
  if [ "$SITE" = 1 ]; then
    SITE_PORT="${VELARDA_SITE_PORT:-8080}"
    [ "$KEEP" = 1 ] || rm -rf "$DEMO/site"
    mkdir -p "$DEMO/site"
    printf '[web]\nendereco=http://127.0.0.1:%s\ntempo_limite_s=15\nautomatico=true\n' "$SITE_PORT" > "$DEMO/web.ini"
    # The demo organizer's CONTROLEWEB (velarda-db seed).
    "$BIN/velarda-site" --port "$SITE_PORT" --data "$DEMO/site" --account DEMO-CONTROLE-0001 --hub 127.0.0.1 \
      > "$DEMO/site.log" 2>&1 &
    SITE_PID=$!
    pids+=($SITE_PID)
    # Its own line once it listens: another program on the port must not get the demo's posts.
    for _ in $(seq 1 100); do
      grep -q "^velarda-site: http" "$DEMO/site.log" 2>/dev/null && break
      kill -0 "$SITE_PID" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "^velarda-site: http" "$DEMO/site.log" 2>/dev/null ||
      { echo "O site não abriu a porta $SITE_PORT:" >&2; cat "$DEMO/site.log" >&2; exit 1; }
    "$BIN/velarda-site-publica" "$DEMO/VORDALE.FDB" "http://127.0.0.1:$SITE_PORT" > "$DEMO/publica.log" 2>&1 ||
      echo "Nem tudo da demonstração chegou ao site (veja $DEMO/publica.log)." >&2
    echo "Site de resultados: http://127.0.0.1:$SITE_PORT/  (ao vivo: /ao-vivo; no celular, o endereço deste computador na rede)"
  fi
  "$DEMO/velarda-simcontroller" --pty-link "$DEMO/ttyVELARDA" --night > "$DEMO/simulador.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 50); do [ -e "$DEMO/ttyVELARDA" ] && break; sleep 0.1; done
  [ -e "$DEMO/ttyVELARDA" ] || { echo "O simulador não abriu a porta $DEMO/ttyVELARDA" >&2; exit 1; }
  WRAP=()
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Sem tela gráfica (DISPLAY): abrindo sob xvfb-run."
    WRAP=(xvfb-run -a -s "-screen 0 1366x768x24")
  fi
  if [ "$ALL" = 1 ]; then
    "${WRAP[@]}" "$DEMO/kiv_EnvioWhatsapp" > "$DEMO/envio.log" 2>&1 &
    pids+=($!)
    "${WRAP[@]}" "$DEMO/kiv_zodiRadoradavaz" > "$DEMO/quiosque.log" 2>&1 &
    pids+=($!)
  fi
  "${WRAP[@]}" "$DEMO/velarda" --porta "$DEMO/ttyVELARDA" --sozinho
  exit $?
fi

if [ -x "$BIN/velarda-simcontroller" ]; then
  cat <<TXT
Para treinar sem o controlador, rode ./run.sh --demo (simulador já conectado), ou abra outro
terminal e rode:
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
