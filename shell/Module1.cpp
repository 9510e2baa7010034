/*
 * Reads the student's data through a replaceable callback; while none is set, student() returns a
 * default-made StudentData.
 */
#include "shell/Module1.h"

namespace Module1 {

namespace {
std::function<StudentData()>& source() {
    static std::function<StudentData()> s;
    return s;
}
}  // namespace

StudentData student() { return source() ? source()() : StudentData{}; }

void setStudentSource(std::function<StudentData()> s) { source() = std::move(s); }

}  // namespace Module1
