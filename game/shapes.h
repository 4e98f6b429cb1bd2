// The gem shapes: how many there are. Shape k runs from 1 to ShapeCount; arrays indexed by shape
// have ShapeCount + 1 elements, element 0 standing for the empty cell or no shape.
#pragma once

constexpr int ShapeCount = 11;
