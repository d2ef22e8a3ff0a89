/*
 * Guards the four user words with an index check, so a bad index throws before the array is
 * touched.
 */
#include "core/net/NetSessionInfo.h"

#include <stdexcept>

void NetSessionInfo::SetUserWord(int i, uint32_t value) {
  if (i < 0 || i > 3) throw std::out_of_range("i");
  userWords[i] = value;
}

uint32_t NetSessionInfo::UserWord(int i) const {
  if (i < 0 || i > 3) throw std::out_of_range("i");
  return userWords[i];
}
