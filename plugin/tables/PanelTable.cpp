#include "PanelTable.h"

// VCA Env Type arrives a little above each of its steps, so that a control
// that truncates its value to a frame still shows the step.
const RefreshedValue refreshedValues[numRefreshedValues] = {
    { 43, 0.0 },   { 26, 0.0 }, { 27, 0.0 }, { 6, 0.0 },  { 7, 0.0 },  { 8, 0.0 },  { 9, 0.0 },  { 10, 0.0 },
    { 11, 0.0 },   { 12, 0.0 }, { 0, 0.0 },  { 3, 0.0 },  { 2, 0.0 },  { 1, 0.0 },  { 5, 0.0 },  { 36, 0.0 },
    { 13, 0.0 },   { 14, 0.0 }, { 15, 0.0 }, { 17, 0.0 }, { 16, 0.0 }, { 18, 0.0 }, { 19, 0.0 }, { 21, 0.0 },
    { 22, 0.001 }, { 28, 0.0 }, { 29, 0.0 }, { 30, 0.0 }, { 31, 0.0 }, { 32, 0.0 }, { 33, 0.0 }, { 34, 0.0 },
    { 35, 0.0 },   { 20, 0.0 }, { 23, 0.0 }, { 4, 0.0 },  { 25, 0.0 },
};

const int refreshedLamps[numRefreshedLamps] = { 24, 38, 37, 47, 46 };
