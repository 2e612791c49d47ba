// Runs part of a test as a user that file permissions bind. CI runs as root,
// which permissions do not stop, so there the part runs in a child process
// that first gives up root for the ids of `nobody` (65534); elsewhere it
// runs in place. The child's failed expectations fail the test.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/child_process.h"

template <typename Body>
void as_unprivileged_user(Body body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  in_child([&] {
    ASSERT_EQ(setgroups(0, nullptr), 0);
    ASSERT_EQ(setgid(65534), 0);
    ASSERT_EQ(setuid(65534), 0);
    ASSERT_NE(geteuid(), 0u) << "still the super-user";
    body();
  });
}
