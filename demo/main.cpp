// The shell gallery program.
#include "demo/gallery_start.h"

int main() { return gallery::run_gallery(); }
