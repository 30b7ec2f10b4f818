// Records the order in which a program's functions run for the first time, for
// scripts/make-code-order.sh. Loaded with LD_PRELOAD into an ordinary (not
// instrumented) build of the program:
//   FIRSTCALL_FUNCTIONS  a file of function addresses of the program, one hexadecimal
//                        symbol value a line (as `nm` prints them)
//   FIRSTCALL_OUTPUT     where to append the record: one 8-byte symbol value for each
//                        function, in the order of its first call
// Before the program's own initialisers run, a breakpoint byte (int3) replaces the
// first byte of every listed function. The first time a function is entered, the trap
// handler writes its address to the record, puts the original byte back and resumes
// at the function's start; later calls run at full speed. A thread that meets a byte
// another thread is just putting back simply retries.
#define _GNU_SOURCE
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

struct entry {
    uintptr_t address;  // where the function lies in this process
    uint64_t symbol;    // its symbol value, as written to the record
    unsigned char original;
    int done;
};

static struct entry *g_entries;
static size_t g_count;
static int g_output = -1;
static uintptr_t g_bias;
static int g_biasFound;

static int compareEntries(const void *a, const void *b)
{
    const struct entry *x = a, *y = b;
    return x->address < y->address ? -1 : x->address > y->address;
}

static struct entry *findEntry(uintptr_t address)
{
    size_t low = 0, high = g_count;
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        if (g_entries[mid].address < address)
            low = mid + 1;
        else
            high = mid;
    }
    return low < g_count && g_entries[low].address == address ? &g_entries[low] : NULL;
}

static void onTrap(int sig, siginfo_t *info, void *context)
{
    ucontext_t *uc = context;
    uintptr_t at = (uintptr_t)uc->uc_mcontext.gregs[REG_RIP] - 1;
    struct entry *e = findEntry(at);
    if (!e) {
        // Not one of ours: let the trap do what it would have done.
        signal(SIGTRAP, SIG_DFL);
        raise(SIGTRAP);
        return;
    }
    if (__atomic_exchange_n(&e->done, 1, __ATOMIC_ACQ_REL) == 0) {
        *(volatile unsigned char *)e->address = e->original;
        __builtin___clear_cache((char *)e->address, (char *)e->address + 1);
        ssize_t written = write(g_output, &e->symbol, sizeof e->symbol);
        (void)written;
    }
    uc->uc_mcontext.gregs[REG_RIP] = (greg_t)at;
}

// The program itself is the first object reported; its code segments are made
// writable so the breakpoints can be set and taken out again.
static int findProgram(struct dl_phdr_info *info, size_t size, void *data)
{
    (void)size;
    (void)data;
    if (g_biasFound)
        return 1;
    g_bias = info->dlpi_addr;
    g_biasFound = 1;
    long page = sysconf(_SC_PAGESIZE);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) *ph = &info->dlpi_phdr[i];
        if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X))
            continue;
        uintptr_t start = (info->dlpi_addr + ph->p_vaddr) & ~(uintptr_t)(page - 1);
        uintptr_t end = info->dlpi_addr + ph->p_vaddr + ph->p_memsz;
        if (mprotect((void *)start, end - start, PROT_READ | PROT_WRITE | PROT_EXEC) != 0)
            perror("firstcall: mprotect");
    }
    return 1;
}

__attribute__((constructor)) static void installBreakpoints(void)
{
    const char *listPath = getenv("FIRSTCALL_FUNCTIONS");
    const char *outputPath = getenv("FIRSTCALL_OUTPUT");
    // Programs this one starts are not recorded.
    unsetenv("LD_PRELOAD");
    if (!listPath || !outputPath)
        return;
    FILE *list = fopen(listPath, "r");
    if (!list) {
        perror("firstcall: function list");
        return;
    }
    size_t capacity = 1 << 16;
    g_entries = malloc(capacity * sizeof *g_entries);
    unsigned long long value;
    while (fscanf(list, "%llx", &value) == 1) {
        if (g_count == capacity) {
            capacity *= 2;
            g_entries = realloc(g_entries, capacity * sizeof *g_entries);
        }
        g_entries[g_count].symbol = value;
        g_entries[g_count].done = 0;
        ++g_count;
    }
    fclose(list);

    g_output = open(outputPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (g_output < 0) {
        perror("firstcall: output");
        return;
    }
    dl_iterate_phdr(findProgram, NULL);
    for (size_t i = 0; i < g_count; ++i)
        g_entries[i].address = g_bias + g_entries[i].symbol;
    qsort(g_entries, g_count, sizeof *g_entries, compareEntries);
    // Aliases (constructors emitted once under two names) share one breakpoint.
    size_t unique = 0;
    for (size_t i = 0; i < g_count; ++i)
        if (unique == 0 || g_entries[unique - 1].address != g_entries[i].address)
            g_entries[unique++] = g_entries[i];
    g_count = unique;

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onTrap;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTRAP, &action, NULL);

    for (size_t i = 0; i < g_count; ++i) {
        unsigned char *p = (unsigned char *)g_entries[i].address;
        g_entries[i].original = *p;
        *p = 0xCC;
    }
    if (g_count)
        __builtin___clear_cache((char *)g_entries[0].address,
                                (char *)g_entries[g_count - 1].address + 1);
}
