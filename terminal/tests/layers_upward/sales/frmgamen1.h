// A screen header, included from the layer below.
#pragma once
