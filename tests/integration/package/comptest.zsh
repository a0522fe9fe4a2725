#!/usr/bin/zsh -f
# comptest.zsh DIR LINE EXPECTED: types LINE and a Tab in an interactive zsh whose completion system
# (compinit) finds the completion functions in DIR, and waits (20 s at most) until the terminal
# shows EXPECTED. Prints what it showed; exit 0 when EXPECTED came, 1 otherwise.
zmodload zsh/zpty || exit 3
dir=$1 line=$2 expected=$3

# Reads the terminal until it shows $1 or the time is up.
wait_for() {
  out=
  local chunk
  integer n=0
  while (( n++ < 400 )); do
    zpty -r -t z chunk && out+=$chunk
    [[ $out == *$1* ]] && return 0
    sleep 0.05
  done
  return 1
}

zpty z zsh -f -i
zpty -w z "PS1='%% '; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)HOME}/.zcompdump; print RE''ADY"
wait_for READY || { print -r -- "zsh did not start: $out"; zpty -d z; exit 1 }
zpty -w -n z "$line"$'\t'
wait_for "$expected"
rc=$?
zpty -d z
print -r -- "$out"
exit $rc
