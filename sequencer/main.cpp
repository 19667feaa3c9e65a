// Program entry of the workstation.

int main(int, char**)
{
    return 0;
}
