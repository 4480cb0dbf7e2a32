/* A program for the signing test: any valid Windows executable will do. */
int main(void) {
    return 0;
}
