#pragma once
// Shortest decimal text of a binary float, as the JSON writer and the reader's texts show it.

#include <string>

namespace brinvex::json {

// The shortest decimal that reads back to the same value, written in plain notation with at least
// one digit after the point (200.0, 100.5, 0.0, 0.001) while the decimal exponent stays in a
// moderate range, else in exponent notation (1e16, 1.5e-7). Not-a-number and the infinities give
// "NaN", "inf" and "-inf".
std::string shortest_text(float value);
std::string shortest_text(double value);

}  // namespace brinvex::json
