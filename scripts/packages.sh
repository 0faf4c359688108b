# Installs the Debian packages that building and testing need, when any is
# missing. Sourced by scripts/run and scripts/test.
morvel_packages="cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core"
morvel_missing=""
for p in $morvel_packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || morvel_missing="$morvel_missing $p"
done
if [ -n "$morvel_missing" ]; then
  if [ "$(id -u)" = 0 ]; then morvel_sudo=""; else morvel_sudo="sudo"; fi
  $morvel_sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $morvel_sudo apt-get install -y --no-install-recommends $morvel_missing
fi
