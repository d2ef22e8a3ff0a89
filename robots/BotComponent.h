// The parts of a robot.
#pragma once

class BotComponent {
 public:
  virtual ~BotComponent() = default;
  // Reads the parts' descriptions ("attachment_descriptions.txt").
  static int LoadDescriptions();
};
