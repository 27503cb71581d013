// Keeps a library target valid while its folders are still empty.
namespace rw { void LinkAnchor() {} }
