/*
 * Checks the text that messageOfFailure gives for each kind of exception: an AppError's own
 * message, one fixed text for any bad_alloc, and what() for other standard exceptions.
 */
#include "common/failure_message.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "common/app_error.h"

namespace spectrum {
namespace {

TEST(FailureMessage, IsTheUsersMessageOrOutOfMemory) {
  EXPECT_EQ(messageOfFailure(AppError("Invalid FFT size")), "Invalid FFT size");
  EXPECT_EQ(messageOfFailure(std::bad_alloc()), "Out of memory");
  EXPECT_EQ(messageOfFailure(std::bad_array_new_length()), "Out of memory");  // a bad_alloc too
  // A length_error is not a bad_alloc, so its what() text comes through unchanged.
  EXPECT_EQ(messageOfFailure(std::length_error("vector::reserve")), "vector::reserve");
}

}  // namespace
}  // namespace spectrum
