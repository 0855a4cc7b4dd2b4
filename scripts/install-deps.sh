#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  # the one formatter of every C++ file (scripts/check-format.sh)
  clang-format
  # Qt 5: widgets, charts, print support, svg for the artwork, uic/moc/rcc
  qtbase5-dev qtbase5-dev-tools libqt5charts5-dev libqt5svg5-dev qttools5-dev-tools
  libqt5svg5 qt5-image-formats-plugins
  # Qt's own Simplified-Chinese texts (file dialogs, message box buttons)
  qttranslations5-l10n
  # PDF: MuPDF for text and rendering, qpdf for page assembly
  libmupdf-dev libqpdf-dev
  # libraries MuPDF's static library links against
  libfreetype-dev libharfbuzz-dev libjpeg-dev libopenjp2-7-dev libjbig2dec0-dev
  libgumbo-dev libmujs-dev zlib1g-dev libssl-dev
  # OOXML layer
  libzip-dev libpugixml-dev libexpat1-dev
  # QR codes of invoice pages (zxing-cpp); OCR of pages without text, with Chinese data
  libzxing-dev libtesseract-dev tesseract-ocr tesseract-ocr-chi-sim
  # exact decimals
  libgmp-dev
  # images (Lanczos shrink for the PDF editor)
  libgraphicsmagick++1-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 python3-openpyxl python3-pypdf
  libreoffice-calc-nogui libreoffice-writer-nogui
  # fonts with Chinese glyphs, and a display for the desktop program on a headless machine
  fonts-noto-cjk fonts-dejavu-core xvfb xauth
  # a bold sans with Helvetica's metrics for watermark text (Liberation Sans)
  fonts-liberation2
  # the Debian package: dpkg-shlibdeps (dpkg-dev), its checker, the desktop
  # entry's validator and the MIME database the .ofd type goes into
  dpkg-dev lintian desktop-file-utils shared-mime-info
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
