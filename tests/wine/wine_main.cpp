// Process entry of each Wine suite: one throwaway prefix for the whole run.
#include "wine_prefix.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new WineEnvironment);
    return RUN_ALL_TESTS();
}
