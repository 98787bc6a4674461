// GoogleTest, which every test source includes (see core.h).
#include <gtest/gtest.h>
