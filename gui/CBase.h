#pragma once
// Common root of the program's classes. It has no operations of its own; it only
// lets unrelated objects share one pointer type.
class CBase {};
