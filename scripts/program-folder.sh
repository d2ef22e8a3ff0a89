# Sourced by scripts and tests that run the game from a folder of its own.
# program_folder PROGRAM_DIR RUN_DIR: RUN_DIR as a player's program folder,
# with links to the built folder's data and a copy of the program (the game
# works in its own folder), and none of its players or settings.
program_folder() {
  local program=$1 run=$2 entry name
  mkdir -p "$run"
  for entry in "$program"/*; do
    name=$(basename "$entry")
    case $name in save | Brawlworks.cfg | brawlworks | *.png) ;; *) ln -sfn "$entry" "$run/$name" ;; esac
  done
  cp "$program/brawlworks" "$run/brawlworks"
}
