#pragma once
// Field lists for the state answer: each field of an entity is named once, and its name in
// `fields` is the member's own name.
//
//   HP_FIELDS(f, shape, color, moveIn);              // f["shape"] = shape; ...
//   HP_FIELDS_AS(f, field_ref, drawer, prevCol);     // f["drawer"] = field_ref(drawer); ...
//
// HP_FIELDS_AS passes every member through one conversion (a function or a member function of
// the entity); a field whose name differs from its member, or that is computed, stays a plain
// assignment beside the list. Up to 64 fields a list.

// One assignment, and the next one deferred so that the expansion can go on without the
// preprocessor seeing a macro call itself.
#define HP_FIELDS_ONE_(f, conv, name, ...) \
  (f)[#name] = conv(name);                 \
  __VA_OPT__(HP_FIELDS_NEXT_ HP_FIELDS_PARENS_(f, conv, __VA_ARGS__))
#define HP_FIELDS_NEXT_() HP_FIELDS_ONE_
#define HP_FIELDS_PARENS_ ()
// Enough rescans for 64 fields; a longer list does not compile.
#define HP_FIELDS_SCAN_(...) \
  HP_FIELDS_SCAN3_(HP_FIELDS_SCAN3_(HP_FIELDS_SCAN3_(HP_FIELDS_SCAN3_(__VA_ARGS__))))
#define HP_FIELDS_SCAN3_(...) \
  HP_FIELDS_SCAN2_(HP_FIELDS_SCAN2_(HP_FIELDS_SCAN2_(HP_FIELDS_SCAN2_(__VA_ARGS__))))
#define HP_FIELDS_SCAN2_(...) \
  HP_FIELDS_SCAN1_(HP_FIELDS_SCAN1_(HP_FIELDS_SCAN1_(HP_FIELDS_SCAN1_(__VA_ARGS__))))
#define HP_FIELDS_SCAN1_(...) __VA_ARGS__

#define HP_FIELDS_AS(f, conv, ...)                                    \
  do {                                                                \
    __VA_OPT__(HP_FIELDS_SCAN_(HP_FIELDS_ONE_(f, conv, __VA_ARGS__))) \
  } while (false)
#define HP_FIELDS(f, ...) HP_FIELDS_AS(f, , __VA_ARGS__)
