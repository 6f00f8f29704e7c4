#!/usr/bin/env bash
# The packages installed as a Debian user installs them, in a clean Debian 12
# root (debootstrap; needs root and Debian's mirror, about ten minutes the
# first time): apt-get install of every package, the main computer's server
# started as its service starts it, the station's database reached through it
# by an operator of the office and by a registration computer's folder, the
# results site as its service user, then apt-get purge, after which only the
# office's data may be left.
#   scripts/install-drill.sh [DEBS_FOLDER]   (default: build/pacotes, made by ./run.sh --package)
# Not part of the test suite. The base root is kept in /var/tmp/velarda-drill-base.tar.
set -euo pipefail
cd "$(dirname "$0")/.."
DEBS="$(cd "${1:-build/pacotes}" && pwd)"
[ "$(id -u)" = 0 ] || { echo "Rode como root (debootstrap, chroot)." >&2; exit 1; }
command -v debootstrap > /dev/null || apt-get install -y -q --no-install-recommends debootstrap
BASE=/var/tmp/velarda-drill-base.tar
ROOT="$(mktemp -d /var/tmp/velarda-drill.XXXXXX)"
mounted=()
cleanup() {
  for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
  rm -rf "$ROOT"
}
trap cleanup EXIT
step() { echo "== $(date +%T) $*"; }
fail() { echo "FALHOU: $*" >&2; exit 1; }
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 HOME=/root "$@"; }

if [ ! -f "$BASE" ]; then
  step "debootstrap bookworm"
  debootstrap --variant=minbase bookworm "$ROOT" http://deb.debian.org/debian > /var/tmp/velarda-drill-debootstrap.log
  tar -C "$ROOT" -cf "$BASE" .
else
  tar -C "$ROOT" -xf "$BASE"
fi
chmod 755 "$ROOT"  # the root's "/" (mktemp made it 0700): its users must get through it
mount -t proc proc "$ROOT/proc" && mounted+=("$ROOT/proc")
mount --bind /dev "$ROOT/dev" && mounted+=("$ROOT/dev")
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
# No init system runs in the root: the maintainer scripts must cope.
printf '#!/bin/sh\nexit 101\n' > "$ROOT/usr/sbin/policy-rc.d"
chmod 755 "$ROOT/usr/sbin/policy-rc.d"
mkdir -p "$ROOT/debs"
cp "$DEBS"/*.deb "$ROOT/debs/"
find "$ROOT" -xdev \( -path "$ROOT/proc" -o -path "$ROOT/dev" -o -path "$ROOT/debs" \) -prune -o -print \
  | sed "s|^$ROOT||" | sort > /var/tmp/velarda-drill-before.txt

step "apt-get install ./velarda*.deb"
in_root apt-get update -q > /dev/null
debs=()
for d in "$ROOT"/debs/*.deb; do debs+=("/debs/$(basename "$d")"); done
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]}" \
  > /var/tmp/velarda-drill-install.log 2>&1 || { tail -30 /var/tmp/velarda-drill-install.log; fail "apt-get install"; }
for c in velarda velarda-db velarda-simcontroller velarda-journal velarda-site velarda-site-publica \
         kiv_zodiRadoradavaz kiv_EnvioWhatsapp velarda-iniciar velarda-servidor-firebird; do
  in_root "$c" --version > /dev/null || fail "$c --version"
  in_root man -w "$c" > /dev/null 2>&1 || [ -f "$ROOT/usr/share/man/man1/$c.1.gz" ] || fail "manual de $c"
done
in_root getent passwd velarda > /dev/null || fail "usuário velarda"
in_root getent passwd velarda-site > /dev/null || fail "usuário velarda-site"
[ "$(stat -c %a "$ROOT/var/lib/velarda")" = 2770 ] || fail "modo de /var/lib/velarda"

# Everything below runs in a network namespace of its own: only its loopback.
step "servidor do escritório como o serviço o inicia"
SERVICE_ENV=(XDG_RUNTIME_DIR=/run/velarda-servidor-firebird FIREBIRD_LOCK=/run/velarda-servidor-firebird/lock
             VELARDA_ACESSO_MODO=640)
mkdir -p "$ROOT/run/velarda-servidor-firebird"
in_root chown velarda:velarda /run/velarda-servidor-firebird
chmod 700 "$ROOT/run/velarda-servidor-firebird"
cat > "$ROOT/drill.sh" <<DRILL
set -eu
umask 0027
cd /var/lib/velarda
# The unit's ExecStartPre and ExecStart, as its user.
runuser -u velarda -- env ${SERVICE_ENV[*]} sh -c 'test -f VORDALE.FDB || velarda-db create /var/lib/velarda/VORDALE.FDB; chmod 600 VORDALE.FDB'
setpriv --reuid=velarda --regid=velarda --init-groups env ${SERVICE_ENV[*]} velarda-servidor-firebird run /var/lib/velarda 3051 > /tmp/servidor.log 2>&1 &
SERVER=\$!
for i in \$(seq 1 100); do (exec 3<>/dev/tcp/127.0.0.1/3051) 2>/dev/null && break; sleep 0.2; done
(exec 3<>/dev/tcp/127.0.0.1/3051) 2>/dev/null || { cat /tmp/servidor.log; echo "servidor não abriu a porta"; exit 1; }
stat -c '%a %U' VORDALE.FDB acesso.ini
# An operator of the main computer (group velarda): the launcher picks the
# office folder and the database goes through the server.
adduser --disabled-password --gecos "" --quiet maria
adduser --quiet maria velarda
runuser -u maria -- env HOME=/home/maria velarda-iniciar velarda-db check VORDALE.FDB
runuser -u maria -- env HOME=/home/maria velarda-iniciar velarda-db evento VORDALE.FDB "Paulista de Arrancada" "1a etapa"
# Without the group: the operator cannot open the file on his own.
adduser --disabled-password --gecos "" --quiet joao
if runuser -u joao -- env HOME=/home/joao velarda-db check /var/lib/velarda/VORDALE.FDB > /dev/null 2>&1; then
  echo "joao abriu o banco sem o servidor"; exit 1
fi
# A registration computer's folder: acesso.ini copied, the main computer's address.
mkdir -p /home/joao/inscricoes
cp /var/lib/velarda/acesso.ini /home/joao/inscricoes/
printf '127.0.0.1:/var/lib/velarda/VORDALE.FDB\n3.6.1\n\n' > /home/joao/inscricoes/bd.ini
chown -R joao /home/joao/inscricoes
runuser -u joao -- env HOME=/home/joao VELARDA_PASTA=/home/joao/inscricoes velarda-iniciar velarda-db check 127.0.0.1:/var/lib/velarda/VORDALE.FDB
# The windows start on what the packages brought (Qt's plugins, the
# Firebird driver, fonts): the main station as maria, the kiosk on the
# registration folder, offscreen; each must still run after its start-up.
as_user() { u=\$1; shift; setpriv --reuid=\$u --regid=\$u --init-groups env HOME=/home/\$u QT_QPA_PLATFORM=offscreen "\$@"; }
as_user maria velarda > /tmp/estacao.log 2>&1 &
STATION=\$!
VELARDA_PASTA=/home/joao/inscricoes as_user joao kiv_zodiRadoradavaz > /tmp/quiosque.log 2>&1 &
KIOSK=\$!
sleep 10
kill -0 \$STATION 2>/dev/null || { cat /tmp/estacao.log; echo "a estação terminou"; exit 1; }
kill -0 \$KIOSK 2>/dev/null || { cat /tmp/quiosque.log; echo "o quiosque terminou"; exit 1; }
kill \$STATION \$KIOSK
wait \$STATION \$KIOSK 2>/dev/null || true
echo "estação e quiosque abriram"
# The results site as its service runs it.
setpriv --reuid=velarda-site --regid=velarda-site --init-groups velarda-site --port 8080 --data /var/lib/velarda-site --account DRILL > /tmp/site.log 2>&1 &
SITE=\$!
for i in \$(seq 1 50); do (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null && break; sleep 0.2; done
(exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null || { cat /tmp/site.log; echo "site não abriu a porta"; exit 1; }
ls -l /var/lib/velarda-site
# As systemd stops the units: SIGTERM, then SIGKILL (TimeoutStopSec), then
# the runtime folder goes.
t0=\$(date +%s)
kill \$SITE \$SERVER || true
for i in \$(seq 1 50); do kill -0 \$SERVER 2>/dev/null || break; sleep 0.2; done
if kill -0 \$SERVER 2>/dev/null; then echo "o servidor não parou com SIGTERM em 10 s"; kill -9 \$SERVER; fi
wait \$SITE \$SERVER 2>/dev/null || true
echo "servidor parado em \$(( \$(date +%s) - t0 )) s"
rm -rf /run/velarda-servidor-firebird
DRILL
unshare --net sh -c "ip link set lo up && chroot '$ROOT' /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 HOME=/root bash /drill.sh" \
  || fail "escritório no root instalado"
rm -f "$ROOT/drill.sh"

step "apt-get purge"
pkgs="$(in_root dpkg-query -W -f '${Package}\n' 'velarda*' | tr '\n' ' ')"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q $pkgs > /var/tmp/velarda-drill-purge.log 2>&1 \
  || { tail -30 /var/tmp/velarda-drill-purge.log; fail "apt-get purge"; }
grep -i "velarda" /var/tmp/velarda-drill-purge.log | grep -v "^Removing\|^Purging\|^(Reading" || true
find "$ROOT" -xdev \( -path "$ROOT/proc" -o -path "$ROOT/dev" -o -path "$ROOT/debs" \) -prune -o -print \
  | sed "s|^$ROOT||" | sort > /var/tmp/velarda-drill-after.txt
echo "-- ficou, com 'velarda' no nome ou no dono:"
left="$(comm -13 /var/tmp/velarda-drill-before.txt /var/tmp/velarda-drill-after.txt | grep -i velarda || true)"
echo "$left"
grep -i velarda "$ROOT/etc/passwd" "$ROOT/etc/group" || true
# /tmp: the users' engine folders, cleared at boot (the service's own is in
# its private /tmp or its runtime folder under systemd).
echo "$left" | grep -v -e '^$' -e '^/var/lib/velarda$' -e '^/var/lib/velarda/' -e '^/var/lib/velarda-site' -e '^/home/' \
  -e '^/tmp/velarda-firebird-' \
  && fail "o purge deixou arquivos fora dos dados do escritório"
# A site that never kept anything: purge takes its folder and its user too.
step "velarda-site sem dados: apt-get install, apt-get purge"
rm -rf "$ROOT/var/lib/velarda-site"
in_root deluser --system --quiet velarda-site
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends /debs/"$(basename "$DEBS"/velarda-site_*.deb)" \
  > /var/tmp/velarda-drill-site.log 2>&1 || { tail -30 /var/tmp/velarda-drill-site.log; fail "apt-get install velarda-site"; }
[ -d "$ROOT/var/lib/velarda-site" ] || fail "velarda-site não fez /var/lib/velarda-site"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q velarda-site >> /var/tmp/velarda-drill-site.log 2>&1 \
  || { tail -30 /var/tmp/velarda-drill-site.log; fail "apt-get purge velarda-site"; }
[ ! -e "$ROOT/var/lib/velarda-site" ] || fail "o purge deixou /var/lib/velarda-site vazia"
! in_root getent passwd velarda-site > /dev/null || fail "o purge deixou o usuário velarda-site"
! in_root getent group velarda-site > /dev/null || fail "o purge deixou o grupo velarda-site"
step "OK"
