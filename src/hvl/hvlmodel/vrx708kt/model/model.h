// model.h - the database of this printer model, described part by part.
//
// Each Describe function adds its items' trees to the model, partition by
// partition and item by item. The trees whose leaves the Drv bundles gather are handed on
// to the side tables, which name them as bundle members.
#pragma once

#include "builder/model_builder.h"

namespace hvl::imagegen {

// Subtrees that bundle 0x1019 takes its command pieces from.
struct FragmentTrees {
    Ref printModes;  // the switch on setting 4 inside the print-mode tree
    Ref paperSizes;  // the paper table, a GuardedSequence on setting 28
};

void DescribeRootItems(ImageModel& model);
void DescribeLMItems(ImageModel& model);
void DescribeMntPASMItems(ImageModel& model);
void DescribeDrvItems(ImageModel& model);
// The paper table's tree, setting 28's names and static list; and the
// paper-size lists 0x1010 and 0x1011, derived from the same table.
Ref DescribePaperTable(ImageModel& model);
void DescribePaperLists(ImageModel& model);
void DescribeChoiceTree(ImageModel& model);
Ref DescribePrintModeTree(ImageModel& model);
void DescribeSettingFourGroup(ImageModel& model);
void DescribeBundles(ImageModel& model, const FragmentTrees& fragments);
void DescribeChoiceLists(ImageModel& model);
void DescribeLayoutTable(ImageModel& model);

// The whole model, in the order its trees are laid out.
ImageModel DescribeModel();

}  // namespace hvl::imagegen
