/*
 * Integer resource identifiers, as macros because a resource compiler reads no C++ constants.
 */
#pragma once

#define IDI_KALVERO 1
#define IDI_KALVERO_CLASS 2
