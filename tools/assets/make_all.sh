#!/usr/bin/env bash
# Regenerates the whole asset tree assets/ from its sources. The build never runs this; run it by hand
# after changing a script or a table here, then commit assets/.
#   tools/assets/make_all.sh            everything
#   tools/assets/make_all.sh voices     one step (fonts images objects games particles sounds music voices characters)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
PY=/usr/bin/python3   # Debian's Python, with the Debian packages below

need_apt() {
    local missing=()
    for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then echo "run as root or install: apt-get install ${missing[*]}" >&2; exit 1; fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}" >/dev/null
}

voice_engines() {
    # RHVoice and pico live in Debian's contrib and non-free sections. Add those sections on the host the
    # machine already uses, if they are not there, then install; when that fails espeak-ng stands in.
    dpkg -s rhvoice-english rhvoice-russian libttspico-utils >/dev/null 2>&1 && return 0
    [ "$(id -u)" -eq 0 ] || { echo "voices: not root, espeak-ng stands in where engines are missing" >&2; return 0; }
    local list=/etc/apt/sources.list.d/lumotiks-voices.sources
    if [ ! -f "$list" ]; then
        local uri codename
        uri="$(grep -rhoE 'https?://[^ ]+/debian/?' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null \
               | grep -v security | head -n1 || true)"
        codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
        if [ -n "$uri" ]; then
            printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: contrib non-free\nSigned-By: %s\n' \
                "$uri" "$codename" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg > "$list"
            apt-get update >/dev/null 2>&1 || true
        fi
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y rhvoice rhvoice-english rhvoice-russian libttspico-utils \
        >/dev/null 2>&1 || echo "voices: RHVoice / pico could not be installed; espeak-ng stands in" >&2
}

setup() {
    need_apt librsvg2-bin sox libsox-fmt-mp3 lame fluidsynth fluid-soundfont-gm pngquant espeak-ng \
        python3-pil python3-numpy python3-fonttools python3-brotli fonts-dejavu-core
    command -v npm >/dev/null || need_apt nodejs npm
    voice_engines
    [ -d node_modules/@iconify-json/fluent-emoji ] || npm ci --no-audit --no-fund >/dev/null
}

fonts_for_svg() {
    # The SVG renderer finds fonts through fontconfig: make the app's own fonts known to it.
    mkdir -p "$HOME/.local/share/fonts"
    cp ../../assets/*.ttf "$HOME/.local/share/fonts/"
    fc-cache -f >/dev/null 2>&1 || true
}

step() {
    case "$1" in
        fonts) $PY fonts.py; fonts_for_svg ;;
        images) $PY shell_images.py ;;
        objects) $PY objects.py ;;
        games) $PY game_images.py ;;
        particles) $PY particles.py ;;
        sounds) $PY sounds.py ;;
        music) $PY music.py ;;
        voices) $PY voices.py ;;
        characters) $PY characters.py; $PY shell_images.py characters ;;
        *) echo "unknown step $1" >&2; exit 2 ;;
    esac
}

setup
if [ $# -eq 0 ]; then
    set -- fonts images objects games particles sounds music voices characters
fi
for s in "$@"; do echo "== $s"; step "$s"; done
du -sh ../../assets
