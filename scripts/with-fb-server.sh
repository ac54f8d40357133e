#!/usr/bin/env bash
# Runs a command with a Firebird 3 server of its own (scripts/fb-server.sh) in
# a temporary folder, ZOLT_TEST_SERVER, ZOLT_TEST_SERVER_USER and
# ZOLT_TEST_SERVER_PASSWORD in its environment, and stops the server when the
# command ends, whatever way it ends. Exits with the command's status.
#
#   bash scripts/with-fb-server.sh build/bin/register_tests --gtest_brief=1
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

fb_server="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)/fb-server.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/zolt-fb-server.XXXXXX")

# shellcheck disable=SC2317  # run by the trap
stop_server() {
  bash "$fb_server" stop "$dir" || true
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --owner: should this script be killed outright, the server still stops.
bash "$fb_server" start "$dir" --owner $$ >&2
set -a
# shellcheck source=/dev/null
. "$dir/env"
set +a

status=0
"$@" || status=$?
exit "$status"
