// EXPECT_CONDITION(statement, KIND, "message"): the statement raises a
// condition of that kind with exactly that message.
#ifndef OSTRAND_TESTS_SUPPORT_CONDITION_TESTING_H_
#define OSTRAND_TESTS_SUPPORT_CONDITION_TESTING_H_

#include <string_view>

#include "core/exceptions.h"
#include "gtest/gtest.h"

// Runs the statement in a try block and records a non-fatal test failure if nothing is raised. A
// caught occurrence is matched by the address of its kind, so expected_kind must name the kind
// object itself, and then by its whole message. Any other exception type passes through. The
// do-while makes the expansion a single statement.
#define EXPECT_CONDITION(statement, expected_kind, expected_message)   \
  do {                                                                 \
    try {                                                              \
      statement;                                                       \
      ADD_FAILURE() << "no condition from: " #statement;               \
    } catch (const rt::exception_occurrence& raised_) {                \
      EXPECT_EQ(raised_.id, &(expected_kind))                          \
          << #statement << " raised " << raised_.id->name();           \
      EXPECT_EQ(raised_.message(), std::string_view(expected_message)) \
          << #statement;                                               \
    }                                                                  \
  } while (false)

#endif  // OSTRAND_TESTS_SUPPORT_CONDITION_TESTING_H_
