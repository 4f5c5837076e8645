# Sourced by the build scripts. Ninja starts a library's compiles before the libraries it
# depends on are archived, which keeps every core busy along the chain of subsystem
# libraries. A build folder made earlier with another generator keeps it.
generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then echo "-GNinja"; fi
}
