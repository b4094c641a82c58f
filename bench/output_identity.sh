#!/usr/bin/env bash
# Every output file of every conversion target, for the SoundFonts named
# (default: FluidR3_GM, TimGM6mb and tests/fixtures/sf2/*.sf2), made through
# the screens by a qorv_bench binary into OUT/<source>/<target>/. Two such
# folders, made by the builds before and after a change, are compared with
# `diff -r` (`bench/output_identity.sh --compare A B`).
# Usage: bench/output_identity.sh QORV_BENCH OUT [source.sf2 ...]
set -euo pipefail

if [ "${1:-}" = --compare ]; then
  diff -r "$2" "$3" && echo "identical: $(find "$2" -type f | wc -l) files"
  exit
fi
bin=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
here=$(dirname "$(realpath "$0")")
sources=("$@")
if [ ${#sources[@]} -eq 0 ]; then
  sources=(/usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf2/TimGM6mb.sf2 "$here"/../tests/fixtures/sf2/*.sf2)
fi

# target name, then the keys of the target format menu and of its file type menu
targets=(
  "emax1 1 1" "emax2 2 1" "emax2-emx 2 2" "emax2-floppy-images 2 3" "emax2-hxc-images 2 4"
  "emu1 3 1" "emu2 4 1" "emu2-floppy-images 4 2" "emu3 5 1" "emu3x 6 1" "esi 7 1" "sp12 8 1"
)

work="$out/.work"
mkdir -p "$out"
for source in "${sources[@]}"; do
  name=$(basename "$source" .sf2)
  name=${name%.SF2}
  for entry in "${targets[@]}" "sf2-copy"; do
    read -r target format type <<<"$entry"
    rm -rf "$work"
    mkdir -p "$work/Images"
    cp "$source" "$work/Images/SOURCE.SF2"
    if [ "$target" = sf2-copy ]; then
      steps=("6.  Preferences" "4" "#Samp:" "2" "[C]Convert" $'\r' "SOUNDFONT2 FILE MENU" "1")
    else
      steps=("6.  Preferences" "4" "#Samp:" "2" "[C]Convert" "c" "SELECT TARGET SAMPLER FORMAT" "$format"
             "1.  Convert to" "$type")
    fi
    steps+=("(BATCH)" "01" "(BATCH)" $'\r')
    case "$target" in
    *floppy-images | *hxc-images) steps+=("SELECT OS TO BE STORED" $'\r') ;;
    esac
    steps+=("SELECT TARGET FOLDER" "u" "REPORT: COPY" $'\x1b')
    if ! "$bin" --screens-run "$work" "$work/figures" "${steps[@]}" >"$work/screens.txt" 2>&1; then
      echo "$name to $target: the run failed" >&2
      cat "$work/screens.txt" >&2
      exit 1
    fi
    dest="$out/$name/$target"
    rm -rf "$dest"
    mkdir -p "$dest"
    # The bank files, and the translation report (the run's report has the time in its name and text).
    find "$work/Images" -type f ! -name SOURCE.SF2 -exec mv {} "$dest/" \;
    find "$work/Logs" -type f ! -name 'QORVCOPY*' ! -name log2qorv.txt -exec mv {} "$dest/" \;
    echo "$name to $target: $(find "$dest" -type f | wc -l) files"
  done
  # The SoundFont writer, through the first Emax II bank made above.
  bank=$(find "$out/$name/emax2" -name '*.EB2' | sort | head -1)
  rm -rf "$work"
  mkdir -p "$work/Images"
  cp "$bank" "$work/Images/"
  steps=("6.  Preferences" "1" "EMU SAMPLER MENU" "2" "1.  Manage EMAX-II Bank Files" "1" "[ ]  2." $'2\r'
         "2.  Convert to Other Sampler Format" "2" "SELECT TARGET SAMPLER FORMAT" "7" "(BATCH)" "01" "(BATCH)" $'\r'
         "SELECT TARGET FOLDER" "u" "REPORT: COPY" $'\x1b')
  if ! "$bin" --screens-run "$work" "$work/figures" "${steps[@]}" >"$work/screens.txt" 2>&1; then
    echo "$name: its first Emax II bank to SoundFont: the run failed" >&2
    cat "$work/screens.txt" >&2
    exit 1
  fi
  dest="$out/$name/emax2-bank1-to-sf2"
  rm -rf "$dest"
  mkdir -p "$dest"
  find "$work/Images" -type f ! -name "$(basename "$bank")" -exec mv {} "$dest/" \;
  find "$work/Logs" -type f ! -name 'QORVCOPY*' ! -name log2qorv.txt -exec mv {} "$dest/" \;
  echo "$name's first Emax II bank to SoundFont: $(find "$dest" -type f | wc -l) files"
done
rm -rf "$work"
