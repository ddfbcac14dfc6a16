// The extraction run started by "Start Extracting".
#include "Form1.h"

#include "app/services/Services.h"

void Form1::PushButton2_Click() {}
