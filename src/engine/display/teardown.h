#pragma once

namespace engine {

class Node;

// A subtree that is leaving for good (a screen, a panel, a mini-game) stops at
// once: the tweens of its nodes end without completing, and every listener and
// registration its nodes own goes. After it nothing of the subtree is called.
void teardown(Node& root);

}  // namespace engine
