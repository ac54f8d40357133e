#!/usr/bin/env bash
# Starts and stops a Firebird 3 server of its own for the tests, with
# everything under one folder and no system configuration touched:
#
#   scripts/fb-server.sh start DIR [--owner PID]
#   scripts/fb-server.sh stop DIR
#
# start builds under DIR an engine root (links to the installed engine, a copy
# of its intl folder, our firebird.conf and databases.conf), a lock folder and
# a security database whose SYSDBA gets a fresh random password, starts
# /usr/sbin/firebird on free ports of 127.0.0.1 (wire encryption required),
# waits until it accepts a login and writes DIR/env:
#
#   ZOLT_TEST_SERVER=127.0.0.1/PORT
#   ZOLT_TEST_SERVER_USER=SYSDBA
#   ZOLT_TEST_SERVER_PASSWORD=...
#
# (read it with `set -a; . DIR/env; set +a`). The server runs as the calling
# user, so it reads and writes the database files that user's tests create.
# With --owner PID the server is also stopped when process PID ends, even when
# it is killed without a chance to stop the server itself.
# stop ends the server and removes DIR. The server does not always end on
# TERM (it may stay in its shutdown for good), so KILL follows after 3 s.
# Any number of servers may run at once, each on its own DIR and ports.
set -euo pipefail

server_bin=/usr/sbin/firebird
security_sql=/usr/share/firebird/3.0/security.sql
system_security_db=/var/lib/firebird/3.0/system/security3.fdb
system_log=/var/log/firebird/firebird3.0.log
marker=.zolt-fb-server
start_seconds=20

usage() {
  echo "usage: $0 start DIR [--owner PID] | stop DIR" >&2
  exit 2
}

die() {
  echo "fb-server: $*" >&2
  exit 1
}

# The installed engine: /usr/lib/<multiarch>/firebird/3.0.
engine_dir() {
  local d
  for d in /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0; do
    if [ -e "$d/plugins/libEngine12.so" ]; then
      echo "$d"
      return 0
    fi
  done
  die "Firebird 3 engine not found (install firebird3.0-server)"
}

# The folder's absolute physical path; the paths go into firebird.conf and
# SQL text unquoted, so only plain characters are accepted.
absolute_dir() {
  local d
  d=$(cd "$1" && pwd -P) || die "cannot enter $1"
  case "$d" in
    *[!A-Za-z0-9/._+-]*) die "folder $d: use a path of letters, digits and / . _ + - only" ;;
  esac
  echo "$d"
}

# True while process $1 exists and is not a zombie.
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# True when process $1 is the server started on folder $2.
is_our_server() {
  alive "$1" &&
    [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$server_bin" ] &&
    tr '\0' '\n' < "/proc/$1/environ" 2>/dev/null | grep -qxF "FIREBIRD_LOCK=$2/lock"
}

# True when process $1 is the watchdog of the server on folder $2.
is_our_watchdog() {
  local args
  alive "$1" || return 1
  args=$(tr '\0' '\n' < "/proc/$1/cmdline" 2>/dev/null) || return 1
  grep -qxF fb-server-watchdog <<< "$args" && grep -qxF "$2" <<< "$args"
}

# Local TCP ports in use (any state, IPv4 and IPv6), one a line.
ports_in_use() {
  local sl local_address rest
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null |
    while read -r sl local_address rest; do
      [ "$sl" = sl ] && continue
      echo $((16#${local_address##*:}))
    done
}

# A port below the ephemeral range that no socket uses and that differs from
# the ports given as arguments.
free_port() {
  local used port tries=0
  used=" $(ports_in_use | tr '\n' ' ') $* "
  while [ $tries -lt 500 ]; do
    port=$((20000 + RANDOM % 12000))
    case "$used" in
      *" $port "*) ;;
      *) echo "$port"; return 0 ;;
    esac
    tries=$((tries + 1))
  done
  die "no free TCP port found"
}

# Inode of the socket listening on 127.0.0.1 (or any address) port $1, if any.
listening_inode() {
  local hex local_address st inode
  hex=$(printf '%04X' "$1")
  while read -r _ local_address _ st _ _ _ _ _ inode _; do
    if [ "$st" = 0A ] && { [ "$local_address" = "0100007F:$hex" ] || [ "$local_address" = "00000000:$hex" ]; }; then
      echo "$inode"
      return 0
    fi
  done < /proc/net/tcp
  return 0
}

# True when process $1 holds socket inode $2.
holds_socket() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "socket:[$2]" ] && return 0
  done
  return 1
}

write_config() {
  local dir=$1 port=$2 aux_port=$3
  cat > "$dir/root/firebird.conf" <<EOF
# Test server of $dir: loopback only, its own security database.
RemoteServicePort = $port
RemoteAuxPort = $aux_port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
WireCrypt = Required
UdfAccess = None
EOF
}

# Prints what the server said, for a start that failed.
show_logs() {
  local dir=$1 log_offset=$2
  {
    echo "---- server output ($dir/server.log)"
    cat "$dir/server.log" 2>/dev/null || true
    if [ -r "$system_log" ]; then
      echo "---- $system_log since the start"
      tail -c +"$((log_offset + 1))" "$system_log" 2>/dev/null || true
    fi
    echo "----"
  } >&2
}

stop_server() {
  local dir=$1 pid watchdog i
  if [ -f "$dir/watchdog.pid" ]; then
    watchdog=$(cat "$dir/watchdog.pid")
    if [ "$watchdog" != "$$" ] && is_our_watchdog "$watchdog" "$dir"; then
      kill "$watchdog" 2>/dev/null || true
    fi
  fi
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    if is_our_server "$pid" "$dir"; then
      kill -TERM "$pid" 2>/dev/null || true
      for ((i = 0; i < 30; i++)); do
        alive "$pid" || break
        sleep 0.1
      done
      if alive "$pid"; then
        kill -KILL "$pid" 2>/dev/null || true
        for ((i = 0; i < 20; i++)); do
          alive "$pid" || break
          sleep 0.1
        done
      fi
    fi
  fi
}

cmd_stop() {
  [ -e "$1" ] || return 0
  local dir
  dir=$(cd "$1" && pwd -P) || die "cannot enter $1"
  [ -f "$dir/$marker" ] || die "$dir is not a test server's folder; left as it is"
  stop_server "$dir"
  rm -rf "$dir"
}

# Undoes a start that did not get through: logs, server and folder.
start_failed() {
  local status=$?
  [ -n "$starting_dir" ] || return 0
  if [ -f "$starting_dir/server.pid" ]; then
    show_logs "$starting_dir" "$log_offset"
    stop_server "$starting_dir"
  fi
  rm -rf "$starting_dir"
  exit "$status"
}

cmd_start() {
  local dir=$1 owner=${2:-}
  mkdir -p "$dir"
  dir=$(absolute_dir "$dir")
  [ -z "$(ls -A "$dir")" ] || die "$dir is not empty"
  [ -x "$server_bin" ] || die "$server_bin not found (install firebird3.0-server)"
  command -v isql-fb >/dev/null || die "isql-fb not found (install firebird3.0-utils)"
  if [ -n "$owner" ]; then
    kill -0 "$owner" 2>/dev/null || die "no process $owner"
  fi
  starting_dir=$dir
  trap start_failed EXIT

  umask 077
  echo "Firebird test server" > "$dir/$marker"
  local engine entry name
  engine=$(engine_dir)
  mkdir "$dir/root" "$dir/lock"
  for entry in "$engine"/*; do
    name=${entry##*/}
    case "$name" in
      firebird.conf | databases.conf | intl) ;;
      *) ln -s "$entry" "$dir/root/$name" ;;
    esac
  done
  # The engine refuses to load the character-set module through a link.
  cp -RL "$engine/intl" "$dir/root/intl"
  echo "security.db = $dir/security3.fdb" > "$dir/root/databases.conf"

  local port aux_port password
  port=$(free_port)
  aux_port=$(free_port "$port")
  write_config "$dir" "$port" "$aux_port"

  # The security database, through the embedded engine, with a new password.
  password=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
  if [ -r "$security_sql" ]; then
    {
      echo "create database '$dir/security3.fdb';"
      echo "input '$security_sql';"
    } > "$dir/security.sql"
  elif [ -r "$system_security_db" ]; then
    cp "$system_security_db" "$dir/security3.fdb"
    echo "connect '$dir/security3.fdb';" > "$dir/security.sql"
  else
    die "neither $security_sql nor $system_security_db is readable"
  fi
  {
    echo "create or alter user SYSDBA password '$password' using plugin Srp;"
    echo "commit;"
  } >> "$dir/security.sql"
  if ! FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" \
    isql-fb -q -bail -user SYSDBA -i "$dir/security.sql" > "$dir/security.log" 2>&1; then
    cat "$dir/security.log" >&2
    die "could not create the security database"
  fi
  rm -f "$dir/security.sql" "$dir/security.log"

  # Start, and wait until the server listens. Another process may take the
  # port between its choice and the server's bind (the server then waits for
  # it without a word): the server is then started again on other ports.
  local attempt pid inode state deadline
  if [ -r "$system_log" ]; then log_offset=$(stat -c %s "$system_log"); fi
  for attempt in 1 2 3 4 5; do
    (cd "$dir" && FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" exec "$server_bin") \
      < /dev/null >> "$dir/server.log" 2>&1 &
    pid=$!
    echo "$pid" > "$dir/server.pid"
    deadline=$((SECONDS + start_seconds))
    state=waiting
    while [ "$state" = waiting ]; do
      alive "$pid" || die "the server ended at start"
      inode=$(listening_inode "$port")
      if [ -n "$inode" ]; then
        if holds_socket "$pid" "$inode"; then state=listening; else state=taken; fi
      elif [ $SECONDS -ge $deadline ]; then
        die "the server did not listen on 127.0.0.1:$port within $start_seconds s"
      else
        sleep 0.1
      fi
    done
    [ "$state" = listening ] && break
    stop_server "$dir"
    rm -f "$dir/server.pid"
    port=$(free_port "$port")
    aux_port=$(free_port "$port")
    write_config "$dir" "$port" "$aux_port"
  done
  [ "$state" = listening ] || die "no free port after $attempt attempts"

  # A login over the wire, on a database created and dropped by the server.
  local probe
  probe=$(FIREBIRD="$dir/root" ISC_USER=SYSDBA ISC_PASSWORD="$password" isql-fb -q -bail 2>&1 <<EOF
create database '127.0.0.1/$port:$dir/probe.fdb';
select rdb\$get_context('SYSTEM', 'WIRE_ENCRYPTED') from rdb\$database;
drop database;
EOF
  ) || true
  if ! grep -q TRUE <<< "$probe"; then
    echo "$probe" >&2
    die "the server on 127.0.0.1:$port refused an encrypted login"
  fi

  if [ -n "$owner" ]; then
    local self
    self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)/$(basename "${BASH_SOURCE[0]}")
    # shellcheck disable=SC2016  # expanded by the watchdog's shell
    bash -c 'while [ -d "$1" ] && kill -0 "$2" 2>/dev/null; do sleep 1; done
      if [ -d "$1" ]; then exec bash "$3" stop "$1"; fi' \
      fb-server-watchdog "$dir" "$owner" "$self" < /dev/null > /dev/null 2>&1 &
    echo "$!" > "$dir/watchdog.pid"
  fi

  {
    echo "ZOLT_TEST_SERVER=127.0.0.1/$port"
    echo "ZOLT_TEST_SERVER_USER=SYSDBA"
    echo "ZOLT_TEST_SERVER_PASSWORD=$password"
  } > "$dir/env.new"
  mv "$dir/env.new" "$dir/env"
  trap - EXIT
  echo "Firebird test server on 127.0.0.1:$port (events on $aux_port), pid $pid, folder $dir"
}

starting_dir=
log_offset=0

[ $# -ge 2 ] || usage
case "$1" in
  start)
    case $# in
      2) cmd_start "$2" ;;
      4) [ "$3" = --owner ] || usage; cmd_start "$2" "$4" ;;
      *) usage ;;
    esac
    ;;
  stop)
    [ $# -eq 2 ] || usage
    cmd_stop "$2"
    ;;
  *) usage ;;
esac
