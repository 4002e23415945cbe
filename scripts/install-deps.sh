#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Run as root or with sudo available.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/packages.txt")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The full-disk tests run under a Dutch locale, with the C library's Dutch
# messages (libc-l10n).
if ! locale -a 2>/dev/null | grep -qi '^nl_NL\.utf-\?8$'; then
  $SUDO localedef -i nl_NL -f UTF-8 nl_NL.UTF-8
fi
