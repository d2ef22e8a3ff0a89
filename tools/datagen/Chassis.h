// The mounting points of the generated chassis models, for the parts of the
// data set that mount components on them (the robot files).
#pragma once
#include <string>
#include <vector>

namespace datagen {

struct ChassisLayout {
  std::vector<char> types;             // per point "att-point<n>" (n from 1): 'N', 'W', 'T' or 'S'
  std::vector<std::vector<int>> sets;  // owner, then the linked points (numbers from 1)
};

// stem: "ch_type01" .. "ch_type06".
ChassisLayout LayoutOf(const std::string& stem);

}  // namespace datagen
