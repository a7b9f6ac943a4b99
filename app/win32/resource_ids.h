#pragma once

#define IDI_KALVERO 1
