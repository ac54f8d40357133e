#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, unpacks it into a
# scratch root and checks it: control fields, file list, desktop entry,
# AppStream metadata, icons, manual page, and the unpacked zolt-cli working
# on fresh users' data folders seeded from the unpacked /usr/share/zolt.
#
#   test-package.sh CPACK BUILD_DIR VERSION APP_ID
set -euo pipefail

cpack=$1
build=$2
version=$3
app=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zolt-package-XXXXXX")
cleanup() {
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The unpacked programs run as other users below: they must reach them.
chmod 755 "$work"

# The package, from what the build left (nothing is compiled here).
start=$SECONDS
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$work/out/zolt_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no zolt_${version}_amd64.deb"; }
echo "package built in $((SECONDS - start)) s: $(du -h "$deb" | cut -f1)"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zolt ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for need in firebird3.0-server-core libfbclient2 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
  libqt6printsupport6 libqt6svg6 libzip4 libssl3 libstdc++6 libc6; do
  grep -qxF "$need" <<<"$names" || fail "Depends lacks $need"
done

# File list: what must be there, and nothing outside the expected places.
dpkg-deb -c "$deb" | awk '{ p = $6; sub(/^\.\//, "/", p); print p }' | sed 's:/$::' | grep -v '^$' | sort >"$work/list"
expected=(
  /usr/bin/zolt /usr/bin/zolt-cli /usr/bin/zolt-envelope
  /usr/lib/zolt/zolt /usr/lib/zolt/zolt-cli /usr/lib/zolt/zolt-envelope /usr/lib/zolt/libzoltseal.so
  /usr/share/zolt/BD/ZOLT.FDB /usr/share/zolt/ZOLC.ini
  "/usr/share/applications/$app.desktop"
  "/usr/share/metainfo/$app.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app.svg"
  /usr/share/man/man1/zolt-cli.1.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/list" || fail "package lacks $path"
done
if grep -vE '^/($|usr$|usr/(bin|lib|share)$|usr/bin/|usr/lib/zolt($|/)|usr/share/(zolt|applications|metainfo|icons|man|doc)($|/))' \
  "$work/list"; then
  fail "unexpected paths in the package (above)"
fi
# The installed data is read-only for everyone but root.
dpkg-deb -c "$deb" | grep -E '\./usr/share/zolt/(BD/ZOLT\.FDB|ZOLC\.ini)$' | grep -vq '^-rw-r--r--' &&
  fail "delivered data with unexpected modes"

root=$work/root
dpkg -x "$deb" "$root"
chmod 755 "$root"

# Every program and the seal library find all their libraries on this system.
for f in "$root"/usr/lib/zolt/*; do
  if ldd "$f" | grep -q 'not found'; then
    ldd "$f" >&2
    fail "$(basename "$f"): missing libraries"
  fi
done
for entry in IniciaEnvelopador CriaEnvelopadorHandle InsereArquivo AtualizaMudancasEmEnvelope EscreveSeloDeEnvio; do
  nm -D --defined-only "$root/usr/lib/zolt/libzoltseal.so" | grep -qw "$entry" ||
    fail "libzoltseal.so does not export $entry"
done
[ "$(readlink "$root/usr/bin/zolt-cli")" = ../lib/zolt/zolt-cli ] || fail "/usr/bin/zolt-cli is no link into /usr/lib/zolt"

# Desktop entry and AppStream metadata.
desktop=$root/usr/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=zolt' "$desktop" || fail "desktop entry does not start zolt"
grep -qx "Icon=$app" "$desktop" || fail "desktop entry icon"
grep -qx 'Categories=Office;Finance;' "$desktop" || fail "desktop entry categories"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "metainfo launchable"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo release"

# Icons: PNG files of their folder's size.
for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  [ "$(head -c 4 "$png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "$png is no PNG"
  [ $(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3)) -eq "$size" ] && [ $(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3)) -eq "$size" ] ||
    fail "$png is not ${size}x${size}"
done

# Manual page.
gzip -t "$root/usr/share/man/man1/zolt-cli.1.gz" || fail "manual page is no gzip file"
gzip -dc "$root/usr/share/man/man1/zolt-cli.1.gz" | grep -q '^\.TH ZOLT-CLI 1' || fail "manual page header"
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$root/usr/share/man/man1/zolt-cli.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi

# The unpacked programs, with nothing taken from the build folder.
cli=$root/usr/bin/zolt-cli
[ "$(env -u ZOLT_HOME "$cli" --version)" = "zolt-cli $version" ] || fail "zolt-cli --version"
installed_sum=$(md5sum <"$root/usr/share/zolt/BD/ZOLT.FDB")

# Runs the unpacked zolt-cli as a user of its own (a uid of its own when the
# test runs as root, who may write anywhere), with a home of its own.
mkdir -m 1777 "$work/tmp"
as_user() {
  local user=$1
  shift
  local home=$work/home-$user
  mkdir -p "$home"
  local run=(env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$work/tmp" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen)
  if [ "$(id -u)" -eq 0 ]; then
    local uid=$((64000 + user))
    chown "$uid:$uid" "$home"
    setpriv --reuid="$uid" --regid="$uid" --clear-groups "${run[@]}" "$@"
  else
    "${run[@]}" "$@"
  fi
}
if [ "$(id -u)" -ne 0 ]; then
  # A user other than root cannot write into an installed program's folder.
  chmod -R a-w "$root/usr"
fi

register() { echo "$work/home-$1/.local/share/ZOLT/ZOLT Eletrônica"; }
for user in 1 2; do
  # Without --home: the programs' folder is not writable, so the user's data
  # folder is made and seeded from the unpacked /usr/share/zolt.
  out=$(as_user "$user" "$cli" simulate --payment-date 15/12/2026 --json) ||
    fail "user $user: zolt-cli simulate exited $?: $out"
  [ "$out" = '{"bonds":[]}' ] || fail "user $user: simulate printed: $out"
  folder=$(register "$user")
  [ -f "$folder/BD/ZOLT.FDB" ] && [ -f "$folder/ZOLC.ini" ] || fail "user $user: data folder not seeded"
  cmp -s "$folder/ZOLC.ini" "$root/usr/share/zolt/ZOLC.ini" || fail "user $user: ZOLC.ini is not the installed one"
  # And with --home on that folder, as the README shows.
  out=$(as_user "$user" "$cli" --home "$folder" simulate --payment-date 15/12/2026) ||
    fail "user $user: zolt-cli --home simulate exited $?: $out"
done
# Two users, two registers; the installed database stays as delivered.
[ "$(stat -c %i "$(register 1)/BD/ZOLT.FDB")" != "$(stat -c %i "$(register 2)/BD/ZOLT.FDB")" ] ||
  fail "both users on one database file"
if [ "$(id -u)" -eq 0 ]; then
  [ "$(stat -c %u "$(register 1)/BD/ZOLT.FDB")" = 64001 ] || fail "user 1's database is not user 1's"
  [ "$(stat -c %u "$(register 2)/BD/ZOLT.FDB")" = 64002 ] || fail "user 2's database is not user 2's"
fi
[ "$(md5sum <"$root/usr/share/zolt/BD/ZOLT.FDB")" = "$installed_sum" ] || fail "the installed database changed"

# The seal library beside the unpacked programs: a payroll import that
# requests the workers' balances seals its envelope with it, and the unpacked
# zolt-envelope finds the seal valid.
line() { # POS TEXT [POS TEXT ...]: a 360-column payroll line, "*" in the last one
  local l
  l="$(printf '%359s' '')*"
  while [ $# -gt 0 ]; do
    l="${l:0:$1-1}$2${l:$1-1+${#2}}"
    shift 2
  done
  printf '%s\r\n' "$l"
}
pad() { printf "%-$2s" "$1"; }
zeros() { printf "%0$1d" 0; }
{
  line 1 00 54 2 55 1 56 11222333000181 70 "$(pad "ESCRITORIO CONTABIL TESTE" 30)" 100 "$(pad "JOAO SILVA" 20)" \
    120 "$(pad "RUA DAS FLORES 100" 50)" 170 "$(pad CENTRO 20)" 190 01310100 198 "$(pad "SAO PAULO" 20)" 218 SP \
    220 0011 224 32345678 232 "$(pad contato@escritorio.com.br 60)" 292 15122026
  line 1 10 3 1 4 12345678000195 18 "$(zeros 36)" 54 "$(pad "COMERCIO DE TESTE LTDA" 40)" \
    94 "$(pad "AVENIDA PAULISTA 1000" 50)" 144 "$(pad "BELA VISTA" 20)" 164 01310100 172 "$(pad "SAO PAULO" 20)" \
    192 SP 194 0011 198 33334444 206 0111301 213 1 214 515
  line 1 40 3 1 4 12345678000195 18 0 19 "$(zeros 14)" 33 17000000005 44 02032015 52 01 \
    54 "$(pad "MARIA DA SILVA" 70)" 124 1234567 131 12345 136 2 137 07 139 10051980 147 44 149 411005 \
    155 02032015 163 I1 165 05032024 173 "01 " 176 2 177 00000000 185 N 186 00000000 194 "$(zeros 15)" \
    209 000000000300000 224 000000000310000 239 000000000320000 254 N 255 00000 260 "$(zeros 15)" \
    275 52998224725 286 000 289 0000 293 "$(zeros 13)" 306 000000000500000
  line 1 90 3 "$(printf '9%.0s' $(seq 51))"
} >"$work/ZOLT.RE"
chmod 644 "$work/ZOLT.RE"
mkdir -m 1777 "$work/envelopes"
out=$(as_user 1 "$cli" import payroll "$work/ZOLT.RE" --yes --output "$work/envelopes" --json) ||
  fail "import payroll --yes exited $?: $out"
grep -q '"bonds_inserted":1' <<<"$out" || fail "import payroll printed: $out"
[ -f "$work/envelopes/SolicitacaoIS.ZKF" ] || fail "no sealed balance request: $out"
inspection=$(as_user 1 "$root/usr/bin/zolt-envelope" inspect "$work/envelopes/SolicitacaoIS.ZKF") ||
  fail "zolt-envelope inspect: $inspection"
grep -qx 'Assinatura: válida' <<<"$inspection" || fail "envelope seal: $inspection"
out=$(as_user 1 "$cli" simulate --payment-date 15/12/2026 --json)
grep -q '"pis":"17000000005"' <<<"$out" || fail "user 1's simulate after the import: $out"
# The register is user 1's alone.
[ "$(as_user 2 "$cli" simulate --payment-date 15/12/2026 --json)" = '{"bonds":[]}' ] ||
  fail "user 2 sees user 1's bonds"

# A usage error is still told apart from a database that cannot be opened.
set +e
as_user 1 "$cli" simulate >/dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "zolt-cli simulate without a date exited $rc, not 2"

echo "package test passed"
