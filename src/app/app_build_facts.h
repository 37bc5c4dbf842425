#pragma once

#include "host/common/build_facts.h"

// This build's facts for the hosts: the package id and keys from the build
// settings and the record, and the record's display-language rule.
host::BuildFacts AppBuildFacts();
