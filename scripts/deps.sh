#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Safe to run again: installed packages are left as they are.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES="build-essential cmake ninja-build ccache lld pkg-config qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev qt6-webengine-dev libsqlite3-dev libpq-dev libxlsxwriter-dev libzip-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev postgresql-15 fonts-dejavu-core poppler-utils xvfb xauth libfreexl-dev libxml2-dev libxml2-utils qt6-translations-l10n"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends --no-upgrade $missing
fi
