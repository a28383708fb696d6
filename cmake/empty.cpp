// Placeholder so that an empty layer still forms a library.
namespace quirnel_empty_layer {}
