#include "CWinApp.h"

int main()
{
    return AfxWinMain();
}
