/*
 * Hands each trace line to one program-wide sink, built on first use.
 */
#include "match/ai/AiTrace.h"

namespace {
AiTraceSink& Sink() {
  static AiTraceSink sink;
  return sink;
}
}  // namespace

void SetAiTraceSink(AiTraceSink sink) { Sink() = std::move(sink); }

void AiTrace(const char* line) {
  if (AiTraceSink& sink = Sink()) sink(line);
}
