#include "fishing/Rod.h"
