// The finalisation list: library-level objects whose shutdown work runs once
// at the end of the run, most recently registered first.
#ifndef OSTRAND_CORE_FINALIZATION_H_
#define OSTRAND_CORE_FINALIZATION_H_

namespace ostrand::rt {

// An object with shutdown work. It is linked into the list through itself,
// so registering needs no storage.
class finalizable {
 public:
  // Runs the object's shutdown work; may raise a condition.
  virtual void finalize() = 0;

 protected:
  constexpr finalizable() = default;
  ~finalizable() = default;

 private:
  friend void register_final(finalizable& object);
  friend void finalize_global_list();
  finalizable* next_ = nullptr;
};

// Puts `object` at the front of global_final_list.
void register_final(finalizable& object);

// Finalises every object of global_final_list from the front, each once even
// when an earlier one raises; then raises PROGRAM_ERROR with the message of
// the first condition, or "exception NAME raised during finalization" when
// that message is empty.
void finalize_global_list();

}  // namespace ostrand::rt

#endif  // OSTRAND_CORE_FINALIZATION_H_
