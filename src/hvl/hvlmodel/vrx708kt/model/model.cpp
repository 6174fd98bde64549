// model.cpp - the model database, assembled from its parts.
#include "model/model.h"

namespace hvl::imagegen {

// Calls each part in layout order, and keeps the paper table's and print-mode tree's Refs in
// FragmentTrees so DescribeBundles, run after both, can take its command pieces from them.
ImageModel DescribeModel() {
    ImageModel m;
    DescribeRootItems(m);
    FragmentTrees fragments;
    fragments.paperSizes = DescribePaperTable(m);
    DescribeDrvItems(m);
    DescribeChoiceTree(m);
    fragments.printModes = DescribePrintModeTree(m);
    DescribeSettingFourGroup(m);
    DescribeLMItems(m);
    DescribeMntPASMItems(m);
    DescribeBundles(m, fragments);
    DescribeChoiceLists(m);
    DescribeLayoutTable(m);
    return m;
}

}  // namespace hvl::imagegen
