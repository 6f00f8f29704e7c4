#!/usr/bin/env bash
# The race office's Firebird server: serves the database of one program
# folder to the other computers (registration, kiosk) and to the station on
# this computer.
#
#   scripts/firebird-server.sh start FOLDER [PORT]   sets up (once) and starts the server
#   scripts/firebird-server.sh stop FOLDER           stops it
#   scripts/firebird-server.sh status FOLDER         0 when it runs
#   scripts/firebird-server.sh run FOLDER [PORT]     sets up and serves in the foreground
#                                                    (for systemd: velarda-servidor-firebird.service)
#
# The server is a process of the user who starts it, with a Firebird root of
# its own in FOLDER/servidor-firebird: its configuration, its own user
# database (the password chosen here, not the system's), and the same lock
# folder as the programs' embedded engine, so velarda-db and isql-fb of this
# user keep working on the file beside it. The mode is SuperClassic: unlike
# Super it does not lock the file for itself alone.
#
# The user, password and port go into FOLDER/acesso.ini, which the station and
# the kiosk read; copy that file into the program folder of every computer of
# the office. A station whose folder holds servidor-firebird/ is the main
# computer and opens its own database through this server as well. Needs firebird3.0-server (scripts/install-deps.sh installs it).
set -euo pipefail

VERSAO=dev  # the packages write the release here
HELP="Uso: velarda-servidor-firebird start|run|stop|status PASTA [PORTA]
Servidor Firebird do escritório de prova: serve PASTA/VORDALE.FDB aos outros
computadores (inscrições, quiosque) e à estação deste computador.

  start   prepara (na primeira vez) e inicia o servidor em segundo plano
  run     prepara e serve em primeiro plano (o serviço do systemd usa este)
  stop    para o servidor iniciado com start
  status  sai com 0 quando o servidor iniciado com start está rodando
  PORTA   porta TCP (padrão 3050)

O usuário, a senha e a porta vão para PASTA/acesso.ini: copie este arquivo para
a pasta do programa de cada computador do escritório.
Precisa do pacote firebird3.0-server (só o executável; o serviço firebird3.0
do sistema não é usado)."
usage() { echo "$HELP" >&2; exit 64; }
case "${1:-}" in
  -h|--help) echo "$HELP"; exit 0 ;;
  --version) echo "velarda-servidor-firebird $VERSAO"; exit 0 ;;
esac
[ $# -ge 2 ] || usage
ACTION="$1"
FOLDER="$(cd "$2" && pwd)"
PORT="${3:-3050}"
if ! [[ "$PORT" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$PORT))" -lt 1 ] || [ "$((10#$PORT))" -gt 65535 ]; then
  echo "Porta inválida: \"$PORT\". Use um número de 1 a 65535 (o padrão do Firebird é 3050)." >&2
  exit 64
fi
PORT="$((10#$PORT))"
ROOT="$FOLDER/servidor-firebird"
PIDFILE="$ROOT/firebird.pid"
SYSTEM=""
for d in /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/aarch64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0; do
  [ -d "$d/plugins" ] && { SYSTEM="$d"; break; }
done
SERVER=/usr/sbin/firebird
# The embedded engine's lock folder (store/FirebirdEnv.cpp): one lock table
# per user, in a folder only this user may write.
private_folder() {  # 0 when $1 is a real folder of this user that nobody else may write
  [ -d "$1" ] && [ ! -L "$1" ] && [ "$(stat -c %u "$1")" = "$(id -u)" ] &&
    [ $(( 0$(stat -c %a "$1") & 022 )) -eq 0 ]
}
engine_root() {
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && private_folder "$XDG_RUNTIME_DIR"; then
    echo "$XDG_RUNTIME_DIR/velarda-firebird"
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/velarda-firebird"
  fi
}
if [ -n "${FIREBIRD_LOCK:-}" ]; then
  LOCK="$FIREBIRD_LOCK"
else
  ENGINE="$(engine_root)"
  mkdir -p "$(dirname "$ENGINE")"
  mkdir -m 0700 "$ENGINE" 2>/dev/null || true
  private_folder "$ENGINE" || {
    echo "A pasta $ENGINE pertence a outro usuário ou pode ser alterada por outros; por segurança não é usada." >&2
    echo "Peça ao administrador que a apague." >&2
    exit 1; }
  LOCK="$ENGINE/lock"
fi

running() { [ -f "$PIDFILE" ] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null; }

setting() {  # setting KEY: the value of KEY in acesso.ini
  { sed -n "s/^$1=//p" "$FOLDER/acesso.ini" 2>/dev/null || true; } | tr -d '\r' | head -1
}

make_root() {
  [ -n "$SYSTEM" ] && [ -x "$SERVER" ] || {
    echo "Servidor Firebird não instalado (pacote firebird3.0-server)." >&2; exit 1; }
  mkdir -p "$ROOT/intl" "$LOCK" "$ROOT/tmp"
  for n in plugins UDF lib firebird.msg plugins.conf; do
    [ -e "$SYSTEM/$n" ] && ln -sfn "$SYSTEM/$n" "$ROOT/$n"
  done
  # The engine refuses a character-set module that resolves outside its root.
  cp -L "$SYSTEM/intl/libfbintl.so" "$SYSTEM/intl/fbintl.conf" "$ROOT/intl/"
  cat > "$ROOT/firebird.conf" <<CONF
ServerMode = SuperClassic
RemoteServicePort = $PORT
# Our own users: the system's security database (and its SYSDBA password,
# which reinstalling firebird3.0-server changes) stays out of it.
SecurityDatabase = $ROOT/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
ConnectTimeout = 10
CONF
  cat > "$ROOT/databases.conf" <<CONF
security.db = $ROOT/security3.fdb
{
  RemoteAccess = false
}
velarda = $FOLDER/VORDALE.FDB
CONF
}

make_users() {
  local password
  password="$(setting senha)"
  if [ -z "$password" ]; then
    password="$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 12 || true)"
  fi
  rm -f "$ROOT/security3.fdb"
  FIREBIRD="$ROOT" FIREBIRD_LOCK="$LOCK" FIREBIRD_TMP="$ROOT/tmp" isql-fb -q -user SYSDBA >/dev/null <<SQL
create database '$ROOT/security3.fdb';
create or alter user SYSDBA password '$password' using plugin Srp;
commit;
SQL
  # The user must be in our own database, or every login would fail later.
  # The answer is read whole before looking at it: a grep -q that stops at
  # the match would leave isql writing into a closed pipe, and pipefail
  # would then report a user that is there as missing.
  local found
  found="$(FIREBIRD="$ROOT" FIREBIRD_LOCK="$LOCK" FIREBIRD_TMP="$ROOT/tmp" isql-fb -q -user SYSDBA "$ROOT/security3.fdb" \
    <<< "select count(*) from plg\$srp where plg\$user_name = 'SYSDBA';" || true)"
  grep -Eq '^ *1 *$' <<< "$found" \
    || { echo "Não foi possível criar o usuário do servidor Firebird em $ROOT/security3.fdb" >&2
         echo "$found" >&2; exit 1; }
  touch "$ROOT/usuarios.ok"
  local tmp="$FOLDER/acesso.ini.tmp"
  printf 'usuario=SYSDBA\nsenha=%s\nporta=%s\n' "$password" "$PORT" > "$tmp"
  # The packages' service lets its group (the main computer's operators) read it.
  chmod "${VELARDA_ACESSO_MODO:-600}" "$tmp"
  mv "$tmp" "$FOLDER/acesso.ini"
}

# The root, and the users again when the password or the port changed.
prepare() {
  make_root
  if [ ! -f "$ROOT/security3.fdb" ] || [ ! -f "$ROOT/usuarios.ok" ] || [ -z "$(setting senha)" ] || [ "$(setting porta)" != "$PORT" ]; then
    make_users
  fi
}

case "$ACTION" in
  status)
    running ;;
  stop)
    if running; then
      pid="$(cat "$PIDFILE")"
      kill "$pid"
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
    fi
    rm -f "$PIDFILE" ;;
  run)
    if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
      echo "A porta $PORT já está em uso: o servidor Firebird do escritório não pode usá-la." >&2
      exit 1
    fi
    prepare
    echo "Servidor Firebird na porta $PORT para $FOLDER/VORDALE.FDB (acesso em $FOLDER/acesso.ini)."
    FIREBIRD="$ROOT" FIREBIRD_LOCK="$LOCK" FIREBIRD_TMP="$ROOT/tmp" exec "$SERVER" -p "$PORT" ;;
  start)
    if running; then echo "Servidor Firebird já está rodando (porta $(setting porta))."; exit 0; fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
      echo "A porta $PORT já está em uso (o serviço firebird3.0 do sistema?). Pare-o (service firebird3.0 stop)" >&2
      echo "ou escolha outra porta: $0 start $FOLDER OUTRA_PORTA" >&2
      exit 1
    fi
    prepare
    # The folder must be reachable by the peers' database line: the server
    # opens the file by the path the station announces.
    FIREBIRD="$ROOT" FIREBIRD_LOCK="$LOCK" FIREBIRD_TMP="$ROOT/tmp" \
      setsid "$SERVER" -p "$PORT" > "$ROOT/firebird.out" 2>&1 < /dev/null &
    echo $! > "$PIDFILE"
    for _ in $(seq 1 100); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
        echo "Servidor Firebird rodando na porta $PORT para $FOLDER/VORDALE.FDB (acesso em $FOLDER/acesso.ini)."
        exit 0
      fi
      running || break
      sleep 0.1
    done
    echo "O servidor Firebird não iniciou; veja $ROOT/firebird.out e $ROOT/firebird.log" >&2
    cat "$ROOT/firebird.out" >&2 || true
    exit 1 ;;
  *) usage ;;
esac
