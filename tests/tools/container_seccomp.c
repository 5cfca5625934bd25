/*
 * container_seccomp: a test tool, not part of the program. It runs a command under a seccomp
 * filter that imitates the parts of a container runtime's default profile (Docker's) that the
 * tests run into, so that the suite can be tried on a plain machine as it would run in a
 * container:
 *   - personality() fails with EPERM except for the personas that profile allows
 *     (0x0, 0x8, 0x20000, 0x20008, 0xffffffff), so ADDR_NO_RANDOMIZE cannot be set;
 *   - unshare() fails with EPERM, and so does clone() with a new namespace in its flags,
 *     as they do without CAP_SYS_ADMIN;
 *   - clone3() fails with ENOSYS, as there, so that libc falls back to clone().
 * Everything else is allowed. The filter is kept across exec and by every child.
 *
 *   usage: container_seccomp <command> [args...]
 *   exit:  125 when the filter cannot be set up, 126/127 when the command cannot be run,
 *          otherwise the command's own status.
 *
 * Build: cc -o container_seccomp container_seccomp.c -lseccomp
 */
#define _GNU_SOURCE
#include <errno.h>
#include <sched.h>
#include <seccomp.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

static int fail(const char *what, int error)
{
    fprintf(stderr, "container_seccomp: %s: %s\n", what, strerror(error));
    return 125;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s <command> [args...]\n", argv[0]);
        return 125;
    }

    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
    if (!ctx)
        return fail("seccomp_init", ENOMEM);

    /* The profile covers the compat ABIs as well; without them a 32-bit program (Wine's
     * 32-bit loader, say) would slip past the filter or be killed as of a foreign ABI. */
    if (seccomp_arch_native() == SCMP_ARCH_X86_64) {
        seccomp_arch_add(ctx, SCMP_ARCH_X86);
        seccomp_arch_add(ctx, SCMP_ARCH_X32);
    } else if (seccomp_arch_native() == SCMP_ARCH_AARCH64) {
        seccomp_arch_add(ctx, SCMP_ARCH_ARM);
    }

    /* personality(): EPERM for every persona but 0x0, 0x8, 0x20000, 0x20008 and 0xffffffff.
     * libseccomp tests an argument only once per rule, so the rest is covered by a union of
     * single tests: anything above 32 bits, and, taking the 32 bits as a ring, a set bit k
     * followed by a clear bit k+1, where for k = 3 or 17 (the bits of 0x20008) bit k-1 must
     * be set as well. Every other persona has such a pair (walk up from a set bit outside
     * 0x20008 to the first clear one); none of the five has. */
    const unsigned long allowed_bits = 0x20008;
    int rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(personality), 1,
                              SCMP_A0(SCMP_CMP_GT, 0xffffffffUL));
    for (int k = 0; k < 32 && rc == 0; k++) {
        unsigned long bit = 1UL << k, next = 1UL << ((k + 1) % 32);
        unsigned long below = 1UL << ((k + 31) % 32);
        unsigned long set = (allowed_bits & bit) ? bit | below : bit;
        rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(personality), 1,
                              SCMP_A0(SCMP_CMP_MASKED_EQ, set | next, set));
    }
    if (rc < 0)
        return fail("rule for personality", -rc);

    rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(unshare), 0);
    if (rc < 0)
        return fail("rule for unshare", -rc);

    /* One rule per flag: a masked test per flag is how "any of these bits" is said here. */
    static const unsigned long namespaces[] = {CLONE_NEWNS,   CLONE_NEWUTS, CLONE_NEWIPC,
                                               CLONE_NEWUSER, CLONE_NEWPID, CLONE_NEWNET,
                                               CLONE_NEWCGROUP};
    for (size_t i = 0; i < sizeof namespaces / sizeof namespaces[0]; i++) {
        rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                              SCMP_A0(SCMP_CMP_MASKED_EQ, namespaces[i], namespaces[i]));
        if (rc < 0)
            return fail("rule for clone", -rc);
    }

    rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    if (rc < 0)
        return fail("rule for clone3", -rc);

    /* Needed to install a filter without CAP_SYS_ADMIN; a container sets it as well. */
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return fail("PR_SET_NO_NEW_PRIVS", errno);
    rc = seccomp_load(ctx);
    if (rc < 0)
        return fail("seccomp_load", -rc);
    seccomp_release(ctx);

    execvp(argv[1], argv + 1);
    int error = errno;
    fprintf(stderr, "container_seccomp: cannot run %s: %s\n", argv[1], strerror(error));
    return error == ENOENT ? 127 : 126;
}
