// Until the shape tests exist, bodies meet nothing: the world moves every body
// to its target unhindered.
#include "physics/BodyPairTest.h"

std::unique_ptr<BodyPairTest> MakeDefaultPairTest() { return nullptr; }
