// The computer opponent's trace: every world query writes a line as it starts
// and as it ends. Nothing is written unless a sink is set (a developer's
// console, a test counting queries).
#pragma once
#include <functional>

using AiTraceSink = std::function<void(const char* line)>;

// An empty sink turns the trace off.
void SetAiTraceSink(AiTraceSink sink);
void AiTrace(const char* line);
