#pragma once
// How Rosna's calculations keep a working value: in single precision, and a value that is not
// finite or does not fit a single ends the calculation instead of reaching a report as inf or
// nan.
#include <cfloat>
#include <cmath>

namespace kvr::rosna {

class Store {
  public:
    float operator()(double v) {
        if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) {
            failed_ = true;
            return 0;
        }
        return static_cast<float>(v);
    }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }

  private:
    bool failed_ = false;
};

}  // namespace kvr::rosna
